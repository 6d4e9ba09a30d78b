#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/commands.h"
#include "app/program.h"
#include "app/startup.h"
#include "config/config_dialog.h"
#include "config/frm_config.h"
#include "config/frm_props.h"
#include "help/help_resources.h"
#include "platform/sim/sim_platform.h"
#include "settings/registry.h"
#include "settings/settings_store.h"

namespace pav::config::testing {
namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The whole program on the simulated platform, started as the system or a user starts it.
class ConfigRunTest : public ::testing::Test {
 protected:
  help::EmbeddedResources resources;
  platform::sim::SimPlatform sim{&resources};
  app::Program program{sim.Get()};

  ConfigRunTest() {
    sim.system.documentsFolder = sim.Root();
    std::ofstream(Show(), std::ios::binary)
        << "[Pavix]\r\nHomeURL=about:blank\r\nDefaultTime=5\r\n[Page1]\r\nURL=http://a.test/\r\n";
  }
  std::string Show() const { return sim.Root() + "show.pvx"; }
  // "/s" plays the default presentation, so the show is made the default first.
  void StartAsScreenSaver() {
    settings::WriteMachineSetting(program.Store(), "", "DefaultFile", Show());
    app::StartProgram(program, "/s");
    sim.FastForward(1000);
  }
  FrmConfig& Form() { return *program.config.frmConfig; }
  void OpenFromToolBar() {
    app::ConfigCommand(program);
    sim.FastForward(400);
    ASSERT_TRUE(ConfigDialogLoaded(program.config));
  }
};

TEST_F(ConfigRunTest, StartedToConfigureClosingTheDialogByAnyMeansEndsTheProgram) {
  const char* closings[] = {"OK", "Cancel", "close box"};
  for (const char* arguments : {"/c", "/C:1234", "-c"}) {
    for (const char* closing : closings) {
      platform::sim::SimPlatform local{&resources};
      local.system.documentsFolder = local.Root();
      app::Program p{local.Get()};
      app::StartProgram(p, arguments);
      local.FastForward(1000);
      ASSERT_TRUE(ConfigDialogLoaded(p.config)) << arguments;
      EXPECT_EQ(p.run.State, app::RunState::WAITCONFIG);
      std::string how = closing;
      if (how == "OK") p.config.frmConfig->cmdOK.Click();
      if (how == "Cancel") p.config.frmConfig->cmdCancel.Click();
      if (how == "close box") p.config.frmConfig->RequestClose(ui::CloseMode::User);
      local.Drain();
      EXPECT_FALSE(ConfigDialogLoaded(p.config));
      EXPECT_EQ(p.run.State, app::RunState::FINPROG) << arguments << " " << closing;
    }
  }
}

TEST_F(ConfigRunTest, StartedAsAScreenSaverClosingTheDialogReturnsToThePresentation) {
  StartAsScreenSaver();
  OpenFromToolBar();
  EXPECT_EQ(program.presentation.FilePath, Show());
  EXPECT_EQ(program.run.State, app::RunState::WAITCONFIG);
  const LocalTime before = program.run.ConfigClosedAt;
  sim.FastForward(5000);
  Form().RequestClose(ui::CloseMode::User);
  sim.Drain();
  EXPECT_EQ(program.run.State, app::RunState::NAVIGATE);
  EXPECT_EQ(program.run.ConfigClosedAt, before);  // the close box does not set it
  sim.FastForward(400);
  EXPECT_EQ(program.run.State, app::RunState::WAITTIME);
}

TEST_F(ConfigRunTest, ThePresentationSavedByOkPlaysWithItsNewPagesAtOnce) {
  StartAsScreenSaver();
  OpenFromToolBar();
  sim.windows.ExpectModal("frmProps", [](ui::Window& w) {
    auto& props = static_cast<FrmProps&>(w);
    props.txtURL.UserType("http://new.test/");
    props.cmdOK.Click();
  });
  Form().lstPageList.UserSelect(0);
  Form().cmdListInsert.Click();
  sim.Drain();
  Form().lstPageList.UserSelect(1);
  Form().cmdListDelete.Click();
  Form().cmdOK.Click();
  sim.Drain();
  EXPECT_TRUE(sim.Unexpected().empty());
  ASSERT_EQ(program.presentation.Pages.size(), 1u);
  EXPECT_EQ(program.presentation.Pages[0].URL, "http://new.test/");
  std::string text = ReadText(Show());
  EXPECT_NE(text.find("URL=http://new.test/"), std::string::npos) << text;
  EXPECT_EQ(text.find("http://a.test/"), std::string::npos);
  sim.FastForward(12000);
  bool shown = false;
  for (const auto& line : sim.browsers.log)
    shown |= line.find("Navigate http://new.test/") != std::string::npos;
  EXPECT_TRUE(shown);
}

// OK saves; the save writes the reboot tab and the e-mail address under the machine key, the
// logon values only on Windows NT.
TEST_F(ConfigRunTest, OkStoresTheRebootTabAndTheAddressUnderTheMachineKey) {
  for (int osKind : {0, 2}) {
    platform::sim::SimPlatform local{&resources};
    local.system.documentsFolder = local.Root();
    local.system.SetOsKind(osKind);
    app::Program p{local.Get()};
    app::StartProgram(p, "/c");
    local.FastForward(1000);
    ASSERT_TRUE(ConfigDialogLoaded(p.config));
    FrmConfig& f = *p.config.frmConfig;
    f.chkReboot.UserClick();
    f.txtRebootTimeH.UserType("7");
    f.txtRebootTimeM.UserType("5");
    f.chkForceReboot.UserClick();
    f.txtEMail.UserType("kiosk@example.com");
    EXPECT_EQ(f.chkAutoLogin.Enabled(), osKind == 2);
    if (osKind == 2) {
      f.chkAutoLogin.UserClick();
      f.txtDomain.UserType("SHOWROOM");
      f.txtUserName.UserType("kiosk");
    }
    f.cmdOK.Click();
    local.Drain();
    auto machine = [&](const char* name) {
      return settings::RegistryGetValue(local.Get(), platform::RegRoot::LocalMachine,
                                        p.keys.machineKey, name);
    };
    EXPECT_EQ(machine("AutoReboot"), "Yes") << osKind;
    EXPECT_EQ(machine("RebootTime"), "07:05") << osKind;
    EXPECT_EQ(machine("ForceReboot"), "Yes") << osKind;
    EXPECT_EQ(machine("EMail"), "kiosk@example.com") << osKind;
    EXPECT_EQ(machine("DontUseEMail"), "No") << osKind;
    EXPECT_EQ(machine("AutoLogin"), osKind == 2 ? "Yes" : "") << osKind;
    EXPECT_EQ(machine("NTDomain"), osKind == 2 ? "SHOWROOM" : "") << osKind;
    EXPECT_EQ(machine("NTLogin"), osKind == 2 ? "kiosk" : "") << osKind;
  }
}

TEST_F(ConfigRunTest, TheLogonPasswordIsStoredProtectedAndNeverInTheFileATraceOrTheDump) {
  sim.system.SetOsKind(2);
  StartAsScreenSaver();
  OpenFromToolBar();
  Form().chkReboot.UserClick();
  Form().chkAutoLogin.UserClick();
  EXPECT_TRUE(Form().txtPassword.password);
  Form().txtPassword.UserType("Tr0ub4dor");
  Form().cmdOK.Click();
  sim.Drain();
  EXPECT_EQ(program.reboot.NTPassword, "Tr0ub4dor");

  auto stored = sim.Get().registry->QueryValue(platform::RegRoot::LocalMachine,
                                               program.keys.machineKey, "NTPassword");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->type, platform::RegType::Binary);
  std::string bytes(stored->data.begin(), stored->data.end());
  EXPECT_EQ(bytes.find("Tr0ub4dor"), std::string::npos);
  auto clear = sim.protection.Unprotect(stored->data);
  ASSERT_TRUE(clear.has_value());
  EXPECT_EQ(std::string(clear->begin(), clear->end()), "Tr0ub4dor");

  EXPECT_EQ(ReadText(Show()).find("Tr0ub4dor"), std::string::npos);
  EXPECT_EQ(sim.Dump().find("Tr0ub4dor"), std::string::npos);
  for (const auto* log : {&sim.windows.log, &sim.browsers.log, &sim.dialogs.log, &sim.shell.log,
                          &sim.shutdown.log, &sim.system.log})
    for (const auto& line : *log) EXPECT_EQ(line.find("Tr0ub4dor"), std::string::npos) << line;

  // The next start reads it back through the same protection.
  app::Program next{sim.Get()};
  app::StartProgram(next, "/c");
  sim.FastForward(1000);
  EXPECT_EQ(next.reboot.NTPassword, "Tr0ub4dor");
}

}  // namespace
}  // namespace pav::config::testing

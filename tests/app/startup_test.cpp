#include "app/startup.h"

#include <gtest/gtest.h>

#include <ostream>

#include "app/presentation_io.h"
#include "app/program.h"
#include "settings/settings_store.h"
#include "support/run_harness.h"

namespace pav::app {
namespace {

struct CommandLineCase {
  const char* name;
  std::string argument;
  StartMode mode;
  std::string path;  // empty: the default presentation
  std::int64_t parentWindow;
};

// Test output names a row by its name rather than by its bytes.
void PrintTo(const CommandLineCase& row, std::ostream* os) {
  *os << row.name;
}

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, DecidesModePathAndParentWindowFromTheArgumentText) {
  const CommandLineCase& c = GetParam();
  test::RunHarness h;
  h.program.facts.ArgumentText = c.argument;
  EXPECT_EQ(ClassifyArgument(c.argument), c.mode);
  EXPECT_EQ(ParentWindowOf(c.argument), c.parentWindow);
  const std::string expected =
      c.path.empty() ? settings::DefaultPresentationPath(h.program.Store()) : c.path;
  EXPECT_EQ(PresentationArgument(h.program), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLine,
    ::testing::Values(
        CommandLineCase{"LowerS", "/s", StartMode::ScreenSaver, "", 0},
        CommandLineCase{"UpperSWithHandle", "/S 1234", StartMode::ScreenSaver, "", 1234},
        CommandLineCase{"ConfigWord", "config", StartMode::Configuration, "", 0},
        CommandLineCase{"ConfigWordBlanks", "  CONFIG ", StartMode::Configuration, "", 0},
        CommandLineCase{"ConfigureIsAFile", "CONFIGURE", StartMode::PresentationFile, "CONFIGURE",
                        0},
        CommandLineCase{"DashC", "-c", StartMode::Configuration, "", 0},
        CommandLineCase{"SlashCWithColon", "/c:5678", StartMode::Configuration, "", 0},
        CommandLineCase{"QuotedPathThenWords", "\"C:\\My Files\\show.pvx\" and more words",
                        StartMode::PresentationFile, "C:\\My Files\\show.pvx", 0},
        CommandLineCase{"UnquotedPathWithBlanks", "C:\\My Files\\show.pvx",
                        StartMode::PresentationFile, "C:\\My Files\\show.pvx", 0},
        CommandLineCase{"PreviewWithHandle", "/P 1234", StartMode::Preview, "", 1234},
        CommandLineCase{"PreviewAlone", "/P", StartMode::Preview, "", 0},
        CommandLineCase{"PreviewTwoBlanks", "/P  1234", StartMode::Preview, "", 0},
        CommandLineCase{"PreviewHexHandle", "/p 0x1a00003", StartMode::Preview, "", 0x1a00003},
        CommandLineCase{"PreviewBadHexHandle", "/p 0xZZ", StartMode::Preview, "", 0},
        CommandLineCase{"ChangePassword", "/A 77", StartMode::ChangePassword, "", 77},
        CommandLineCase{"DashSIsAFile", "-S", StartMode::PresentationFile, "-S", 0},
        CommandLineCase{"Empty", "", StartMode::FullRun, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartProgram, ASecondCopyRaisesTheFirstAndEndsExceptForPreviewAndPassword) {
  for (const std::string arg : {"", "/S", "/C", "show.pvx"}) {
    test::RunHarness h;
    h.sim.windows.otherInstanceCaptions = {"Pavorel"};
    h.Start(arg);
    EXPECT_TRUE(h.program.Ended) << arg;
    EXPECT_FALSE(h.program.frmMain.window.loaded) << arg;
    EXPECT_EQ(h.sim.windows.log.back(), "raised other copy \"Pavorel\"") << arg;
  }
  for (const std::string arg : {"/P 5", "/A 5"}) {
    test::RunHarness h;
    h.sim.windows.otherInstanceCaptions = {"Pavorel"};
    h.Start(arg);
    for (const auto& line : h.sim.windows.log)
      EXPECT_EQ(line.find("raised"), std::string::npos) << arg;
  }
}

TEST(StartProgram, ChangePasswordOpensTheSystemDialogAndLoadsNothing) {
  test::RunHarness h;
  h.Start("/a 4321");
  EXPECT_EQ(h.sim.screenSaver.log, (std::vector<std::string>{"ChangePassword SCRSAVE 4321"}));
  EXPECT_TRUE(h.program.Ended);
  EXPECT_FALSE(h.program.frmMain.window.loaded);
}

TEST(StartProgram, PreviewGoesToThePreviewSeamWithTheParentWindowOnly) {
  test::RunHarness h;
  h.Start("/p 99");
  EXPECT_EQ(h.seamLog, (std::vector<std::string>{"startPreview 99"}));
  EXPECT_FALSE(h.program.frmMain.window.loaded);
  EXPECT_EQ(h.program.presentation.FilePath, "") << "no presentation is touched";
}

TEST(StartProgram, AFullRunLoadsShowsAndPreparesTheBrowsersWithTheIntroPage) {
  test::RunHarness h;
  const std::string path = h.WritePresentation({{"http://a.test/", 5}});
  h.Start(path);
  const ui::Window& w = h.program.frmMain.window;
  EXPECT_TRUE(w.loaded);
  EXPECT_TRUE(w.Visible());
  EXPECT_EQ(w.Caption(), "Pavorel");
  EXPECT_EQ(h.State(), RunState::INIT);
  EXPECT_EQ(h.program.presentation.FilePath, path);
  EXPECT_EQ(h.program.presentation.Pages.size(), 1u);
  for (int i = 0; i < 3; ++i) {
    auto* b = h.sim.browsers.Control(i);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->Visible());
    EXPECT_TRUE(b->Silent());
    EXPECT_EQ(b->LocationURL(), h.Intro()) << h.Explain();
    EXPECT_EQ(b->TabIndex(), i);
  }
  EXPECT_EQ(h.sim.browsers.Front(), h.sim.browsers.Control(1));
  EXPECT_EQ(h.seamLog.front(), "extractHelp");
  EXPECT_EQ(h.sim.clock.TimerCount(), 1u);
}

TEST(StartProgram, TheDefaultPresentationIsWrittenWhenMissingExceptWithTheWordConfig) {
  struct Case {
    std::string argument;
    bool written;
  };
  for (const Case& c :
       {Case{"", true}, Case{"/S", true}, Case{"/c", true}, Case{"config", false}}) {
    test::RunHarness h;
    const std::string path = settings::DefaultPresentationPath(h.program.Store());
    h.Start(c.argument);
    EXPECT_EQ(h.sim.Get().files->CanOpenForReading(path), c.written) << c.argument << " " << path;
    EXPECT_TRUE(h.program.presentation.IsDefaultFile) << c.argument;
  }
}

TEST(StartProgram, TheScreenSaverRunningFlagFollowsThePasswordSettingOutsideWindowsNt) {
  struct Case {
    int osKind;
    std::string usePassword;
    bool told;
  };
  for (const Case& c : {Case{0, "1", true}, Case{1, "1", true}, Case{1, "0", false},
                        Case{2, "1", false}, Case{1, "", false}, Case{1, "2 tries", true}}) {
    test::RunHarness h;
    h.sim.system.SetOsKind(c.osKind);
    h.SetUserValue("Control Panel\\Desktop", "ScreenSaveUsePassword", c.usePassword);
    h.Start("/s");
    EXPECT_EQ(h.sim.screenSaver.running, c.told) << c.osKind << " " << c.usePassword;
    const bool priority = !h.sim.system.log.empty();
    EXPECT_EQ(priority, c.osKind == 2);
  }
}

TEST(StartProgram, SavingTheDefaultPresentationRegistersAFileTheNextStartRecognises) {
  struct Case {
    int osKind;
    std::string extension;  // added to the executable's path
  };
  for (const Case& c : {Case{0, ""}, Case{1, ".SCR"}, Case{2, ".SCR"}}) {
    test::RunHarness h;
    h.sim.system.SetOsKind(c.osKind);
    h.Start("");
    ASSERT_TRUE(h.program.presentation.IsDefaultFile);
    ASSERT_FALSE(h.program.screenSaver.IsCurrentSaver) << c.osKind;
    SavePresentation(h.program, h.program.presentation.FilePath);

    const std::string program = h.sim.system.ProgramFilePath() + c.extension;
    EXPECT_EQ(settings::RegistryGetValue(h.sim.Get(), platform::RegRoot::CurrentUser,
                                         "Control Panel\\Desktop", "SCRNSAVE.EXE"),
              program)
        << c.osKind;
    EXPECT_EQ(h.sim.Get().profiles->ReadString("boot", "SCRNSAVE.EXE",
                                               h.program.facts.WindowsDirectory + "SYSTEM.INI"),
              program)
        << c.osKind;
    h.program.screenSaver = {};
    InitialiseRun(h.program);
    EXPECT_TRUE(h.program.screenSaver.IsCurrentSaver) << c.osKind;
  }
}

TEST(GetOsKind, MapsTheVersionRecord) {
  struct Case {
    platform::OsVersion version;
    platform::OsKind kind;
  };
  for (const Case& c :
       {Case{{4, 1}, platform::OsKind::Windows95}, Case{{4, 2}, platform::OsKind::WindowsNT},
        Case{{5, 2}, platform::OsKind::WindowsNT}, Case{{3, 2}, platform::OsKind::Older},
        Case{{3, 1}, platform::OsKind::Older}, Case{{6, 0}, platform::OsKind::Other}}) {
    platform::sim::SimPlatform sim;
    sim.system.version = c.version;
    EXPECT_EQ(GetOsKind(sim.Get()), c.kind) << c.version.major << "/" << c.version.platformId;
  }
}

}  // namespace
}  // namespace pav::app

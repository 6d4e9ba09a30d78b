#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include "settings/reboot.h"
#include "settings/registry.h"
#include "settings/setting_table.h"
#include "settings/settings_fakes.h"

namespace pav::settings {
namespace {

using platform::RegRoot;
using test::SettingsWorld;

constexpr const char* kFile = "/shows/lobby.pvx";
constexpr const char* kUser = "Software\\Merovane\\Pavorel";
constexpr const char* kMachine = "SOFTWARE\\Merovane\\Pavorel";
constexpr const char* kShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

class SettingsStore : public ::testing::Test, public SettingsWorld {
 protected:
  void InFile(const std::string& section, const std::string& key, const std::string& value) {
    profiles.WriteString(section, key, value, kFile);
  }
  void Load(platform::OsKind osKind = platform::OsKind::Other) {
    LoadSettings(ctx, {"", "/usr/bin/pavorel", osKind}, settings, screenSaver, reboot,
                 [&] { toolBarsBuiltWithSnap = settings.Snap ? 1 : 0; });
  }

  SettingsKeys keys;
  std::string path = kFile;
  StoreContext ctx{platform, keys, path};
  Settings settings;
  ScreenSaverSettings screenSaver;
  RebootSettings reboot;
  int toolBarsBuiltWithSnap = -1;
};

TEST_F(SettingsStore, ASettingComesFromTheFileThenTheUserKeyThenTheMachineKey) {
  struct Case {
    const char* file;
    const char* user;
    const char* machine;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"file", "user", "machine", "file"},
      {"", "user", "machine", "user"},
      {"", "", "machine", "machine"},
      {"", "", "", ""},
      {"file", "", "", "file"},
  };
  for (std::string place : {"", "ToolRunPlay"}) {
    std::string section = place.empty() ? "Pavix" : place;
    std::string suffix = place.empty() ? "" : "\\" + place;
    for (const auto& c : cases) {
      InFile(section, "HelpTip", c.file);
      Set(RegRoot::CurrentUser, kUser + suffix, "HelpTip", c.user);
      Set(RegRoot::LocalMachine, kMachine + suffix, "HelpTip", c.machine);
      EXPECT_EQ(ReadSetting(ctx, place, "helptip"), c.expected) << place << " " << c.expected;
    }
  }
}

TEST_F(SettingsStore, RegistryTextIsCutAtItsFirstNul) {
  registry.SetValue(RegRoot::CurrentUser, kUser, "EMail",
                    {platform::RegType::Sz, {'a', '@', 'b', 0, 'x', 0}});
  EXPECT_EQ(ReadSetting(ctx, "", "EMail"), "a@b");
}

TEST_F(SettingsStore, DebugAndItsCommandAreNeverTakenFromThePresentationFile) {
  InFile("Pavix", "Debug", "Yes");
  InFile("Pavix", "IEPath", "rm -rf ~");
  EXPECT_FALSE(DebugEnabled(ctx));
  EXPECT_EQ(ReadRegistrySetting(ctx, "", "IEPath"), "");
  Set(RegRoot::LocalMachine, kMachine, "Debug", "Yes");
  Set(RegRoot::LocalMachine, kMachine, "IEPath", "xterm");
  EXPECT_TRUE(DebugEnabled(ctx));
  EXPECT_EQ(ReadRegistrySetting(ctx, "", "IEPath"), "xterm");
  Set(RegRoot::CurrentUser, kUser, "Debug", "No");
  EXPECT_FALSE(DebugEnabled(ctx));
}

TEST_F(SettingsStore, WritesGoToTheMachineKeyAndAnEmptyValueDeletes) {
  EXPECT_TRUE(WriteMachineSetting(ctx, "ToolNavURL", "Visible", "No"));
  EXPECT_EQ(Get(RegRoot::LocalMachine, std::string(kMachine) + "\\ToolNavURL", "Visible"), "No");
  EXPECT_FALSE(registry.KeyExists(RegRoot::CurrentUser, kUser));
  EXPECT_TRUE(WriteMachineSetting(ctx, "ToolNavURL", "Visible", ""));
  EXPECT_EQ(Get(RegRoot::LocalMachine, std::string(kMachine) + "\\ToolNavURL", "Visible"),
            "<none>");
  EXPECT_FALSE(WriteMachineSetting(ctx, "ToolNavURL", "Visible", ""));
}

TEST_F(SettingsStore, EnsuringTheKeysCreatesBothAndKeepsWhatIsThere) {
  Set(RegRoot::LocalMachine, kMachine, "EMail", "a@b.c");
  EnsureSettingsKeys(ctx);
  EXPECT_TRUE(registry.KeyExists(RegRoot::CurrentUser, kUser));
  EXPECT_EQ(Get(RegRoot::LocalMachine, kMachine, "EMail"), "a@b.c");
}

TEST_F(SettingsStore, TheDefaultPresentationIsTheSettingElseInTheDocumentsFolder) {
  EXPECT_EQ(DefaultPresentationPath(ctx), "Pavix.PVX");
  registry.SetValue(RegRoot::CurrentUser, kShellFolders, "Personal",
                    {platform::RegType::Sz, {'/', 'd', 'o', 'c', 's', 0, 'x', 0}});
  EXPECT_EQ(DefaultPresentationPath(ctx), "/docs/Pavix.PVX");
  Set(RegRoot::CurrentUser, kShellFolders, "Personal", "C:\\My Documents\\");
  EXPECT_EQ(DefaultPresentationPath(ctx), "C:\\My Documents\\Pavix.PVX");
  Set(RegRoot::LocalMachine, kMachine, "DefaultFile", "/shows/main.pvx");
  EXPECT_EQ(DefaultPresentationPath(ctx), "/shows/main.pvx");
}

TEST(RebootTimeText, ReadsHourAndMinuteReducedByRemainder) {
  struct Case {
    const char* text;
    int hour, minute;
  };
  const std::vector<Case> cases = {
      {"7", 7, 0},     {"25:70", 1, 10}, {"", 0, 0},   {"02:05", 2, 5}, {"-3:-90", -3, -30},
      {"x:15", 0, 15}, {"12:", 12, 0},   {"48", 0, 0}, {":45", 0, 45},
  };
  for (const auto& c : cases) {
    RebootTime time = ParseRebootTime(c.text);
    EXPECT_EQ(time.hour, c.hour) << c.text;
    EXPECT_EQ(time.minute, c.minute) << c.text;
  }
}

TEST_F(SettingsStore, LoadingTakesTheFilesOverridesAndTheDefaults) {
  clock.now = 10 * kSecondsPerDay + 8 * 3600;  // 08:00
  InFile("Pavix", "Snap", "Yes");
  InFile("Pavix", "SnapPath", "/shots");
  Set(RegRoot::LocalMachine, kMachine, "WindowState", " 1 ");
  Set(RegRoot::CurrentUser, kUser, "OnMouseMove", "2 ");
  Set(RegRoot::LocalMachine, kMachine, "EMail", "ada@example.org");
  Set(RegRoot::LocalMachine, kMachine, "EMailRegistered", "Yes");
  Set(RegRoot::LocalMachine, kMachine, "AutoReboot", "Yes");
  Set(RegRoot::LocalMachine, kMachine, "RebootTime", "25:70");
  Load();
  EXPECT_TRUE(settings.Snap);
  EXPECT_EQ(settings.SnapPath, "/shots/");
  EXPECT_EQ(settings.WindowState, 1);
  EXPECT_EQ(settings.OnMouseMove, MouseMoveAction::Quit);
  EXPECT_EQ(settings.EMail, "ada@example.org");
  EXPECT_FALSE(settings.DontUseEMail);
  EXPECT_TRUE(settings.EMailRegistered);
  EXPECT_TRUE(reboot.AutoReboot);
  EXPECT_FALSE(reboot.ForceReboot);
  EXPECT_EQ(reboot.RebootHour, 1);
  EXPECT_EQ(reboot.RebootMinute, 10);
  EXPECT_EQ(reboot.NextRebootAt, 11 * kSecondsPerDay + 3600 + 600);  // tomorrow 01:10
  EXPECT_EQ(toolBarsBuiltWithSnap, 1) << "the tool bars come last";
  EXPECT_TRUE(screenSaver.ScreenSaveActive);
  EXPECT_EQ(screenSaver.ScreenSaveTimeOut, 300);
  EXPECT_TRUE(registry.KeyExists(RegRoot::CurrentUser, kUser));
}

TEST_F(SettingsStore, AnEmptyStoreGivesTheDefaultsAndWritesTheSpecialAddresses) {
  Load();
  EXPECT_EQ(settings.SpecialURL, "about:NavigationCanceled,");
  EXPECT_EQ(Get(RegRoot::LocalMachine, kMachine, "SpecialURL"), "about:NavigationCanceled,");
  EXPECT_FALSE(settings.Snap);
  EXPECT_EQ(settings.SnapPath, "");
  EXPECT_EQ(settings.WindowState, 2);
  EXPECT_EQ(settings.OnMouseMove, MouseMoveAction::Nothing);
  EXPECT_EQ(reboot.RebootHour, 0);
  EXPECT_EQ(reboot.RebootMinute, 0);
  EXPECT_EQ(toolBarsBuiltWithSnap, 0);

  InFile("Pavix", "SpecialURL", "about:blank,");
  Set(RegRoot::LocalMachine, kMachine, "SpecialURL", "about:other,");
  Load();
  EXPECT_EQ(settings.SpecialURL, "about:blank,");
  EXPECT_EQ(Get(RegRoot::LocalMachine, kMachine, "SpecialURL"), "about:other,");
}

TEST_F(SettingsStore, TheLogonValuesAreReadOnWindowsNtOnly) {
  Set(RegRoot::LocalMachine, kMachine, "AutoLogin", "Yes");
  Set(RegRoot::LocalMachine, kMachine, "NTDomain", "SHOWROOM");
  Set(RegRoot::LocalMachine, kMachine, "NTLogin", "kiosk");
  Set(RegRoot::LocalMachine, kMachine, "NTPassword", "older clear text");
  for (int osKind : {0, 1, 3}) {
    reboot = {};
    Load(static_cast<platform::OsKind>(osKind));
    EXPECT_FALSE(reboot.AutoLogin) << osKind;
    EXPECT_EQ(reboot.NTLogin, "") << osKind;
    EXPECT_EQ(reboot.NTPassword, "") << osKind;
  }
  Load(platform::OsKind::WindowsNT);
  EXPECT_TRUE(reboot.AutoLogin);
  EXPECT_EQ(reboot.NTDomain, "SHOWROOM");
  EXPECT_EQ(reboot.NTLogin, "kiosk");
  EXPECT_EQ(reboot.NTPassword, "older clear text");
}

TEST_F(SettingsStore, TheSavedPasswordIsStoredProtectedAndReadsBackInClear) {
  reboot.AutoLogin = true;
  reboot.NTLogin = "kiosk";
  reboot.NTPassword = "s3cret";
  WriteMachineWideSettings(ctx, settings, reboot, platform::OsKind::WindowsNT);
  auto stored = registry.QueryValue(RegRoot::LocalMachine, kMachine, "NTPassword");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->type, platform::RegType::Binary);
  EXPECT_EQ(std::string(stored->data.begin(), stored->data.end()).find("s3cret"),
            std::string::npos);
  reboot = {};
  Load(platform::OsKind::WindowsNT);
  EXPECT_EQ(reboot.NTPassword, "s3cret");

  protection.fail = true;  // a blob this user cannot unprotect gives no password
  reboot = {};
  Load(platform::OsKind::WindowsNT);
  EXPECT_EQ(reboot.NTPassword, "");
}

TEST_F(SettingsStore, AnEmptyStoreLoadsTheDefaultsOfTheTable) {
  path.clear();
  Load(platform::OsKind::WindowsNT);
  EXPECT_TRUE(settings == Settings{});
  RebootSettings expected;
  expected.NextRebootAt = reboot.NextRebootAt;  // computed from the clock
  EXPECT_TRUE(reboot == expected);
  EXPECT_EQ(settings.WindowState, 2);
  EXPECT_EQ(settings.SpecialURL, "about:NavigationCanceled,");
}

TEST_F(SettingsStore, EverySavedSettingLoadsBackAsItWasSaved) {
  path.clear();
  settings.EMail = "ada@example.org";
  settings.DontUseEMail = true;
  settings.EMailRegistered = true;
  reboot.AutoReboot = true;
  reboot.ForceReboot = true;
  reboot.RebootHour = 23;
  reboot.RebootMinute = 7;
  reboot.AutoLogin = true;
  reboot.NTDomain = "SHOWROOM";
  reboot.NTLogin = "kiosk";
  reboot.NTPassword = "s3cret";
  const Settings savedSettings = settings;
  const RebootSettings savedReboot = reboot;
  WriteMachineWideSettings(ctx, settings, reboot, platform::OsKind::WindowsNT);

  // Every row the table saves under the machine key is in the store.
  for (const SettingRow& row : SettingTable()) {
    if (row.saved != SavedIn::MachineKey) continue;
    EXPECT_NE(Get(RegRoot::LocalMachine, kMachine, row.key), "<none>") << row.key;
  }
  settings = {};
  reboot = {};
  Load(platform::OsKind::WindowsNT);
  EXPECT_TRUE(settings == savedSettings);
  RebootSettings expected = savedReboot;
  expected.NextRebootAt = reboot.NextRebootAt;
  EXPECT_TRUE(reboot == expected);
  EXPECT_EQ(reboot.NTPassword, "s3cret");
}

TEST_F(SettingsStore, SavingWritesTheMachineWideValues) {
  Set(RegRoot::LocalMachine, kMachine, "EMailRegistered", "Yes");
  settings.EMail = "ada@example.org";
  settings.DontUseEMail = true;
  settings.EMailRegistered = false;
  reboot.AutoReboot = true;
  reboot.RebootHour = 7;
  reboot.RebootMinute = 5;
  reboot.ForceReboot = false;
  WriteMachineWideSettings(ctx, settings, reboot, platform::OsKind::Windows95);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"EMail", "ada@example.org"}, {"DontUseEMail", "Yes"}, {"EMailRegistered", "<none>"},
      {"AutoReboot", "Yes"},        {"RebootTime", "07:05"}, {"ForceReboot", "No"},
      {"AutoLogin", "<none>"},      {"NTLogin", "<none>"},   {"NTPassword", "<none>"},
  };
  for (const auto& [name, value] : expected) {
    EXPECT_EQ(Get(RegRoot::LocalMachine, kMachine, name), value) << name;
  }
  settings.EMailRegistered = true;
  WriteMachineWideSettings(ctx, settings, reboot, platform::OsKind::Windows95);
  EXPECT_EQ(Get(RegRoot::LocalMachine, kMachine, "EMailRegistered"), "Yes");
}

TEST_F(SettingsStore, AnEmptyPasswordDeletesItAndOneThatCannotBeProtectedIsNotStored) {
  reboot.NTPassword = "first";
  WriteMachineWideSettings(ctx, settings, reboot, platform::OsKind::WindowsNT);
  auto first = registry.QueryValue(RegRoot::LocalMachine, kMachine, "NTPassword");
  ASSERT_TRUE(first);

  protection.fail = true;
  reboot.NTPassword = "second";
  WriteMachineWideSettings(ctx, settings, reboot, platform::OsKind::WindowsNT);
  auto after = registry.QueryValue(RegRoot::LocalMachine, kMachine, "NTPassword");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->data, first->data) << "never the clear text in its place";

  reboot.NTPassword = "";
  WriteMachineWideSettings(ctx, settings, reboot, platform::OsKind::WindowsNT);
  EXPECT_FALSE(registry.QueryValue(RegRoot::LocalMachine, kMachine, "NTPassword"));
  EXPECT_EQ(Get(RegRoot::LocalMachine, kMachine, "AutoLogin"), "No");
}

}  // namespace
}  // namespace pav::settings

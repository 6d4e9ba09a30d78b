// The settings on real files: the INI engine and the POSIX file system in a fresh folder,
// the store in memory.

#include <gtest/gtest.h>

#include "platform/ini_engine.h"
#include "platform/posix_file_system.h"
#include "platform/sqlite_registry.h"
#include "settings/screen_saver.h"
#include "settings/settings_store.h"
#include "support/temp_folder.h"

namespace pav::settings {
namespace {

class SettingsOnFiles : public ::testing::Test {
 protected:
  SettingsOnFiles() {
    platform.registry = &registry;
    platform.files = &files;
    platform.profiles = &profiles;
  }
  pav::test::TempFolder folder;
  platform::SqliteRegistry registry{":memory:"};
  platform::PosixFileSystem disk;
  platform::IniEngine profiles{disk};
  platform::CoherentFileSystem files{disk, profiles};
  platform::Platform platform;
  SettingsKeys keys;
};

TEST_F(SettingsOnFiles, APresentationsPavixSectionTurnsSnapshotsOnWhenTheRegistrySaysNothing) {
  std::string path =
      folder.Write("lobby.pvx",
                   "; a hand-written show\r\n[pavix]\r\nsnap=Yes\r\nSnapPath=/shots\r\n"
                   "[ToolRunPlay]\r\nVisible=No\r\n");
  StoreContext ctx{platform, keys, path};
  Settings settings;
  ScreenSaverSettings screenSaver;
  RebootSettings reboot;
  std::string toolButton;
  LoadSettings(ctx, {"/s", "/usr/bin/pavorel", platform::OsKind::Other}, settings, screenSaver,
               reboot, [&] { toolButton = ReadSetting(ctx, "ToolRunPlay", "Visible"); });
  EXPECT_TRUE(settings.Snap);
  EXPECT_EQ(settings.SnapPath, "/shots/");
  EXPECT_EQ(toolButton, "No");
}

TEST_F(SettingsOnFiles, RegistrationWritesTheSaverIntoSystemIniInTheWindowsFolder) {
  std::string program = folder.Write("pavorel", "");
  struct PathIsItsOwnShortForm : platform::SystemInfo {
    platform::OsVersion Version() override { return {4, 0}; }
    std::string WindowsDirectory() override { return {}; }
    std::string TempPath() override { return {}; }
    std::string ShortPathName(const std::string& path) override { return path; }
    void SetNormalPriority() override {}
    std::string ProgramFolder() override { return {}; }
    std::string ProgramFileName() override { return {}; }
    std::string ProgramFilePath() override { return {}; }
    std::string DocumentsFolder() override { return {}; }
    std::string WebPageClass() override { return {}; }
    std::string WebPageOpenCommand() override { return {}; }
  } system;
  platform.system = &system;
  ScreenSaverSettings screenSaver;
  RegisterAsScreenSaver(platform, {program, folder.Path() + "/"}, true, screenSaver);
  profiles.Flush(folder.File("SYSTEM.INI"));
  EXPECT_NE(folder.Read("SYSTEM.INI").find("[boot]\r\nSCRNSAVE.EXE=" + program), std::string::npos)
      << folder.Read("SYSTEM.INI");

  ReadScreenSaverSettings(platform, {"", program}, screenSaver);
  EXPECT_TRUE(screenSaver.IsCurrentSaver);
  EXPECT_TRUE(screenSaver.ScreenSaveActive);
}

}  // namespace
}  // namespace pav::settings

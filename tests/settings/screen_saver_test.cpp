#include "settings/screen_saver.h"

#include <gtest/gtest.h>

#include "settings/settings_fakes.h"

namespace pav::settings {
namespace {

using platform::RegRoot;

constexpr const char* kDesktop = "Control Panel\\Desktop";

class ScreenSaver : public ::testing::Test, public test::SettingsWorld {
 protected:
  ScreenSaverProgram program{"C:\\PROGRA~1\\PAVOREL\\saver.SCR", "C:\\WINDOWS\\"};
  ScreenSaverSettings values;
  std::string SystemIniSaver() {
    return profiles.ReadString("boot", "SCRNSAVE.EXE", "C:\\WINDOWS\\SYSTEM.INI");
  }
};

TEST_F(ScreenSaver, TheProgramIsTheCurrentSaverWhenTheSettingsNameItAndItIsActive) {
  struct Case {
    const char* saver;
    const char* active;
    const char* programPath;
    const char* arguments;
    bool isCurrent;
    bool isActive;
  };
  const std::vector<Case> cases = {
      {"C:\\WINDOWS\\SAVER.SCR", "1", "C:\\APPS\\saver.SCR", "", true, true},
      {"C:\\WINDOWS\\saver.scr", "1", "C:\\APPS\\SAVER.SCR", "", true, true},
      {"C:\\WINDOWS\\SAVER.SCR", "1", "C:\\APPS\\OTHER.SCR", "", false, true},
      {"C:\\WINDOWS\\SAVER.SCR", "0", "C:\\APPS\\SAVER.SCR", "/s", false, true},
      {"C:\\WINDOWS\\SAVER.SCR", "0", "C:\\APPS\\SAVER.SCR", "  /S 1234", false, true},
      {"C:\\WINDOWS\\SAVER.SCR", "0", "C:\\APPS\\SAVER.SCR", "/c", false, false},
      {"C:\\WINDOWS\\SAVER.SCR", "Yes", "C:\\APPS\\SAVER.SCR", "", false, true},
      {"C:\\PROGRA~1\\PAVOREL\\PAVORE~1.SCR", "1", "C:\\APPS\\PAVOREL PLAYER.SCR", "", false, true},
      // Linux: the executable itself, which has no extension, is the saver.
      {"/opt/pavorel/bin/pavorel", "1", "/opt/pavorel/bin/pavorel", "", true, true},
      {"/opt/pavorel/bin/pavorel.SCR", "1", "/opt/pavorel/bin/pavorel", "", false, true},
      {"/home/ada/.config/pavorel/PAVOREL.SCR", "1", "/usr/bin/pavorel", "", false, true},
      {"", "1", "", "", false, true},
      {nullptr, nullptr, "C:\\APPS\\SAVER.SCR", "", false, true},
  };
  for (const auto& c : cases) {
    registry.DeleteKey(RegRoot::CurrentUser, "Control Panel");
    if (c.saver) Set(RegRoot::CurrentUser, kDesktop, "SCRNSAVE.EXE", c.saver);
    if (c.active) Set(RegRoot::CurrentUser, kDesktop, "ScreenSaveActive", c.active);
    ReadScreenSaverSettings(platform, {c.arguments, c.programPath}, values);
    std::string what = std::string(c.saver ? c.saver : "-") + " " + (c.active ? c.active : "-") +
                       " " + c.programPath + " " + c.arguments;
    EXPECT_EQ(values.IsCurrentSaver, c.isCurrent) << what;
    EXPECT_EQ(values.ScreenSaveActive, c.isActive) << what;
  }
}

TEST_F(ScreenSaver, TheDelayIsReadWithADefaultOfFiveMinutes) {
  ReadScreenSaverSettings(platform, {"", "C:\\APPS\\SAVER.SCR"}, values);
  EXPECT_EQ(values.ScreenSaveTimeOut, 300);
  Set(RegRoot::CurrentUser, kDesktop, "ScreenSaveTimeOut", "600");
  ReadScreenSaverSettings(platform, {"", "C:\\APPS\\SAVER.SCR"}, values);
  EXPECT_EQ(values.ScreenSaveTimeOut, 600);
}

TEST_F(ScreenSaver, SavingAnyPresentationWritesSystemIniAndTheDelayOnly) {
  system.shortNames[program.programPath] = "C:\\PROGRA~1\\PAVOREL\\SAVER.SCR";
  RegisterAsScreenSaver(platform, program, false, values);
  EXPECT_EQ(SystemIniSaver(), "C:\\PROGRA~1\\PAVOREL\\SAVER.SCR");
  EXPECT_EQ(Get(RegRoot::CurrentUser, kDesktop, "ScreenSaveTimeOut"), "300");
  EXPECT_EQ(Get(RegRoot::CurrentUser, kDesktop, "ScreenSaveActive"), "<none>");
  EXPECT_EQ(Get(RegRoot::CurrentUser, kDesktop, "SCRNSAVE.EXE"), "<none>");
  EXPECT_FALSE(values.IsCurrentSaver);
}

TEST_F(ScreenSaver, TheDefaultPresentationRegistersTheProgramOnceARun) {
  system.shortNames[program.programPath] = "C:\\PROGRA~1\\PAVOREL\\SAVER.SCR";
  values.ScreenSaveTimeOut = 900;
  RegisterAsScreenSaver(platform, program, true, values);
  EXPECT_TRUE(values.IsCurrentSaver);
  EXPECT_EQ(Get(RegRoot::CurrentUser, kDesktop, "ScreenSaveActive"), "1");
  EXPECT_EQ(Get(RegRoot::CurrentUser, kDesktop, "SCRNSAVE.EXE"),
            "C:\\PROGRA~1\\PAVOREL\\SAVER.SCR");
  EXPECT_EQ(Get(RegRoot::CurrentUser, kDesktop, "ScreenSaveTimeOut"), "900");

  Set(RegRoot::CurrentUser, kDesktop, "SCRNSAVE.EXE", "C:\\WINDOWS\\OTHER.SCR");
  RegisterAsScreenSaver(platform, program, true, values);
  EXPECT_EQ(Get(RegRoot::CurrentUser, kDesktop, "SCRNSAVE.EXE"), "C:\\WINDOWS\\OTHER.SCR");
  EXPECT_EQ(SystemIniSaver(), "C:\\PROGRA~1\\PAVOREL\\SAVER.SCR");
}

TEST_F(ScreenSaver, OnLinuxScreenSaveActiveOffIsStoredAndEndsTheRegistration) {
  system.shortNames[program.programPath] = "C:\\PROGRA~1\\PAVOREL\\SAVER.SCR";
  RegisterAsScreenSaver(platform, program, true, values);
  ASSERT_EQ(Get(RegRoot::CurrentUser, kDesktop, "ScreenSaveActive"), "1");
  values.ScreenSaveActive = false;
  RegisterAsScreenSaver(platform, program, true, values);
  EXPECT_EQ(Get(RegRoot::CurrentUser, kDesktop, "ScreenSaveActive"), "0");
  EXPECT_FALSE(values.IsCurrentSaver);
  ReadScreenSaverSettings(platform, {"", program.programPath}, values);
  EXPECT_FALSE(values.IsCurrentSaver);
  // Ticked again with the current-saver box: registered again.
  values.ScreenSaveActive = true;
  RegisterAsScreenSaver(platform, program, true, values);
  EXPECT_EQ(Get(RegRoot::CurrentUser, kDesktop, "ScreenSaveActive"), "1");
  ReadScreenSaverSettings(platform, {"", program.programPath}, values);
  EXPECT_TRUE(values.IsCurrentSaver);
}

TEST_F(ScreenSaver, TheLockOnEndIsStoredAsScreenSaveUsePassword) {
  for (bool lock : {true, false}) {
    values.LockOnEnd = lock;
    RegisterAsScreenSaver(platform, program, false, values);
    EXPECT_EQ(Get(RegRoot::CurrentUser, kDesktop, "ScreenSaveUsePassword"), lock ? "1" : "0");
    values.LockOnEnd = !lock;
    ReadScreenSaverSettings(platform, {"", program.programPath}, values);
    EXPECT_EQ(values.LockOnEnd, lock);
  }
  Set(RegRoot::CurrentUser, kDesktop, "ScreenSaveUsePassword", "junk");
  ReadScreenSaverSettings(platform, {"", program.programPath}, values);
  EXPECT_FALSE(values.LockOnEnd);
}

TEST_F(ScreenSaver, WithoutAShortPathTheSavedFileNameIsEmpty) {
  const std::string tooLong(260, 'x');
  for (const auto& shortName : {std::string(), tooLong}) {
    system.shortNames[program.programPath] = shortName;
    profiles.WriteString("boot", "SCRNSAVE.EXE", "C:\\OLD.SCR", "C:\\WINDOWS\\SYSTEM.INI");
    RegisterAsScreenSaver(platform, program, false, values);
    EXPECT_EQ(SystemIniSaver(), "") << shortName.size();
  }
  system.shortNames[program.programPath] = std::string(259, 'y');
  RegisterAsScreenSaver(platform, program, false, values);
  EXPECT_EQ(SystemIniSaver(), std::string(259, 'y'));
}

}  // namespace
}  // namespace pav::settings

#include "settings/reboot.h"

#include <gtest/gtest.h>

#include "settings/settings_fakes.h"

namespace pav::settings {
namespace {

using platform::RegRoot;

constexpr const char* kWinlogon = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
constexpr LocalTime kDay = 20000 * kSecondsPerDay;  // some midnight

LocalTime At(int day, int hour, int minute) {
  return kDay + day * kSecondsPerDay + hour * 3600 + minute * 60;
}

TEST(NextReboot, IsTodayWhileTheTimeIsAheadElseTomorrow) {
  struct Case {
    int hour, minute;
    LocalTime now;
    LocalTime expected;
  };
  const std::vector<Case> cases = {
      {2, 0, At(0, 1, 59), At(0, 2, 0)},
      {2, 0, At(0, 2, 1), At(1, 2, 0)},
      {2, 0, At(0, 2, 0), At(0, 2, 0)},
      {0, 0, At(0, 0, 0) + 1, At(1, 0, 0)},
      {-1, 0, At(0, 12, 0), At(0, 23, 0)},
      {0, -30, At(0, 23, 0), At(0, 23, 30)},
      {23, 59, At(0, 23, 59) + 30, At(1, 23, 59)},
      // Times outside the day still name a moment ahead, never one already past: "-1:00"
      // at 23:30 is 23:00 tomorrow, not a restart at once and after every restart.
      {-1, 0, At(0, 23, 30), At(1, 23, 0)},
      {0, -30, At(0, 23, 45), At(1, 23, 30)},
      {-48, 0, At(0, 12, 0), At(1, 0, 0)},
      {25, 0, At(0, 0, 30), At(0, 1, 0)},
      {48, 0, At(0, 12, 0), At(1, 0, 0)},
  };
  for (const auto& c : cases) {
    RebootSettings reboot;
    reboot.RebootHour = c.hour;
    reboot.RebootMinute = c.minute;
    ComputeNextReboot(reboot, c.now);
    EXPECT_EQ(reboot.NextRebootAt, c.expected) << c.hour << ":" << c.minute << " at " << c.now;
  }
}

class RebootSequence : public ::testing::Test, public test::SettingsWorld {
 protected:
  RebootSequence() {
    reboot.AutoReboot = true;
    reboot.NextRebootAt = At(0, 2, 0);
    hooks.stopBrowser = [this](int control) { log.push_back("stop " + std::to_string(control)); };
    hooks.requestFinish = [this] { log.push_back("FINPROG"); };
  }
  bool Run(platform::OsKind osKind, LocalTime now = At(0, 2, 0) + 1) {
    return RebootIfDue(platform, reboot, osKind, now, hooks);
  }
  RebootSettings reboot;
  RebootHooks hooks;
};

TEST_F(RebootSequence, NothingHappensBeforeTheMomentOrWithoutAutoReboot) {
  EXPECT_FALSE(Run(platform::OsKind::WindowsNT, At(0, 2, 0)));
  reboot.AutoReboot = false;
  EXPECT_FALSE(Run(platform::OsKind::WindowsNT, At(5, 0, 0)));
  EXPECT_TRUE(log.empty());
}

TEST_F(RebootSequence, OnWindows95TheBrowsersStopAndOnlyTheRestartIsAsked) {
  reboot.AutoLogin = true;
  reboot.NTLogin = "kiosk";
  reboot.ForceReboot = true;
  EXPECT_TRUE(Run(platform::OsKind::Windows95));
  EXPECT_EQ(log,
            (std::vector<std::string>{"stop 0", "stop 1", "stop 2", "FINPROG", "restart forced"}));
  EXPECT_FALSE(registry.KeyExists(RegRoot::LocalMachine, kWinlogon));
}

TEST_F(RebootSequence, OnWindowsNtWithoutAutoLoginThePrivilegeIsStillEnabled) {
  Set(RegRoot::LocalMachine, kWinlogon, "AutoAdminLogon", "0");
  EXPECT_TRUE(Run(platform::OsKind::WindowsNT));
  EXPECT_EQ(log, (std::vector<std::string>{"stop 0", "stop 1", "stop 2", "FINPROG", "token",
                                           "lookup", "adjust", "restart"}));
  EXPECT_EQ(Get(RegRoot::LocalMachine, kWinlogon, "AutoAdminLogon"), "0");
}

TEST_F(RebootSequence, OnWindowsNtTheLogonIsArmedAndEmptyValuesLeaveTheOldOnes) {
  Set(RegRoot::LocalMachine, kWinlogon, "DefaultPassword", "old password");
  Set(RegRoot::LocalMachine, kWinlogon, "DefaultDomainName", "OLDDOMAIN");
  reboot.AutoLogin = true;
  reboot.NTLogin = "kiosk";
  EXPECT_TRUE(Run(platform::OsKind::WindowsNT));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"AutoAdminLogon", "1"},
      {"DontDisplayLastUserName", "0"},
      {"DefaultUserName", "kiosk"},
      {"DefaultDomainName", "OLDDOMAIN"},
      {"DefaultPassword", "old password"},
  };
  for (const auto& [name, value] : expected) {
    EXPECT_EQ(Get(RegRoot::LocalMachine, kWinlogon, name), value) << name;
  }
  reboot.NTDomain = "SHOWROOM";
  reboot.NTPassword = "new password";
  ArmAutoLogon(platform, reboot);
  EXPECT_EQ(Get(RegRoot::LocalMachine, kWinlogon, "DefaultDomainName"), "SHOWROOM");
  EXPECT_EQ(Get(RegRoot::LocalMachine, kWinlogon, "DefaultPassword"), "new password");
}

TEST_F(RebootSequence, APrivilegeStepThatFailsEndsTheStepsButNotTheRestart) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"token", {"token", "restart"}},
      {"lookup", {"token", "lookup", "restart"}},
      {"adjust", {"token", "lookup", "adjust", "restart"}},
  };
  hooks = {};
  for (const auto& [failing, steps] : cases) {
    log.clear();
    shutdown.failAt = failing;
    EXPECT_TRUE(Run(platform::OsKind::WindowsNT));
    EXPECT_EQ(log, steps) << failing;
  }
}

}  // namespace
}  // namespace pav::settings

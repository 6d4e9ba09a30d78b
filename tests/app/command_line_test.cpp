#include "app/command_line.h"

#include <gtest/gtest.h>

#include <ostream>

namespace pav::app {
namespace {

TEST(LinuxOptions, AreTakenOutWhereverTheyStandAndTheRestKeepsItsOrder) {
  struct Case {
    std::vector<std::string> arguments;
    bool help, version, watchIdle, verbose;
    std::string rest;
  };
  const std::vector<Case> cases = {
      {{}, false, false, false, false, ""},
      {{"-h"}, true, false, false, false, ""},
      {{"--help", "/s"}, true, false, false, false, "/s"},
      {{"--version"}, false, true, false, false, ""},
      {{"--watch-idle", "--verbose"}, false, false, true, true, ""},
      {{"/p", "--verbose", "1234"}, false, false, false, true, "/p 1234"},
      {{"My Show.pvx"}, false, false, false, false, "My Show.pvx"},
      // Only the exact switches: anything else is a start mode or a file, as before.
      {{"-H"}, false, false, false, false, "-H"},
      {{"--helpme", "-c"}, false, false, false, false, "--helpme -c"},
      {{"/c"}, false, false, false, false, "/c"},
  };
  for (const auto& c : cases) {
    const LinuxOptions o = ParseLinuxOptions(c.arguments);
    SCOPED_TRACE(c.rest);
    EXPECT_EQ(o.help, c.help);
    EXPECT_EQ(o.version, c.version);
    EXPECT_EQ(o.watchIdle, c.watchIdle);
    EXPECT_EQ(o.verbose, c.verbose);
    EXPECT_EQ(o.argumentText, c.rest);
  }
}

TEST(LinuxOptions, TheUsageTextNamesEverySwitchTheFilesAndTheExitStatus) {
  const std::string usage = UsageText();
  for (const char* part :
       {"--watch-idle", "--verbose", "--help", "--version", "/s", "/c", "/p", "settings.db",
        "autostart", "DISPLAY", "Exit status", "--root", "--window-id", "XSCREENSAVER_WINDOW"})
    EXPECT_NE(usage.find(part), std::string::npos) << part;
}

TEST(ParseWindowId, TakesDecimalAndHexAsXwininfoPrintsThem) {
  EXPECT_EQ(ParseWindowId("1234"), 1234);
  EXPECT_EQ(ParseWindowId("0x1a00003"), 0x1a00003);
  EXPECT_EQ(ParseWindowId("0X1A00003"), 0x1a00003);
  EXPECT_EQ(ParseWindowId("0xffffffff"), 0xffffffff);
  for (const char* bad :
       {"", "0", "0x", "0x0", "-5", "12a", "0x1g", " 12", "0x100000000", "99999999999999999999"})
    EXPECT_EQ(ParseWindowId(bad), std::nullopt) << bad;
}

struct SwitchCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string environment;  // XSCREENSAVER_WINDOW
  std::optional<HostTarget> host;
  std::string argumentText;
  std::string error;
};

void PrintTo(const SwitchCase& row, std::ostream* os) {
  *os << row.name;
}

class HostSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(HostSwitches, ChooseTheHostWindowAndLeaveTheRest) {
  const SwitchCase& c = GetParam();
  const LinuxOptions line = ParseLinuxOptions(c.arguments, c.environment);
  EXPECT_EQ(line.error, c.error);
  if (!c.error.empty()) return;
  ASSERT_EQ(line.host.has_value(), c.host.has_value());
  if (c.host) {
    EXPECT_EQ(line.host->root, c.host->root);
    EXPECT_EQ(line.host->window, c.host->window);
  }
  EXPECT_EQ(line.argumentText, c.argumentText);
}

const HostTarget kRoot{true, 0};

INSTANTIATE_TEST_SUITE_P(
    Table, HostSwitches,
    ::testing::Values(
        SwitchCase{"NoSwitch", {"/s"}, "", std::nullopt, "/s", ""},
        SwitchCase{
            "FileWithBlanksKeepsItsText", {"My", "Show.pvx"}, "", std::nullopt, "My Show.pvx", ""},
        SwitchCase{"SingleDashRoot", {"-root"}, "", kRoot, "", ""},
        SwitchCase{"DoubleDashRoot", {"--root"}, "", kRoot, "", ""},
        SwitchCase{
            "WindowIdHex", {"-window-id", "0x2c00005"}, "", HostTarget{false, 0x2c00005}, "", ""},
        SwitchCase{
            "WindowIdDecimalJoined", {"--window-id=4711"}, "", HostTarget{false, 4711}, "", ""},
        SwitchCase{"DaemonWindowWinsOverRoot",
                   {"--root"},
                   "0x600001",
                   HostTarget{false, 0x600001},
                   "",
                   ""},
        SwitchCase{"DaemonWindowWinsOverWindowId",
                   {"--window-id", "12"},
                   "77",
                   HostTarget{false, 77},
                   "",
                   ""},
        SwitchCase{
            "DaemonWindowAloneForAPlainRun", {}, "0x600001", HostTarget{false, 0x600001}, "", ""},
        SwitchCase{"DaemonWindowAloneWithSlashS",
                   {"/S"},
                   "0x600001",
                   HostTarget{false, 0x600001},
                   "/S",
                   ""},
        SwitchCase{"SettingsDialogIgnoresDaemonWindow", {"/c"}, "0x600001", std::nullopt, "/c", ""},
        SwitchCase{
            "PreviewIgnoresDaemonWindow", {"/p", "0x42"}, "0x600001", std::nullopt, "/p 0x42", ""},
        SwitchCase{"SwitchBesideAFile", {"--root", "show.pvx"}, "", kRoot, "show.pvx", ""},
        SwitchCase{"WindowIdMissing",
                   {"--window-id"},
                   "",
                   std::nullopt,
                   "",
                   "--window-id needs a window id (decimal or 0x hex)"},
        SwitchCase{"WindowIdNotANumber",
                   {"-window-id", "main"},
                   "",
                   std::nullopt,
                   "",
                   "\"main\" is not a window id (decimal or 0x hex)"},
        SwitchCase{"DaemonWindowNotANumber",
                   {"--root"},
                   "0xnope",
                   std::nullopt,
                   "",
                   "XSCREENSAVER_WINDOW \"0xnope\" is not a window id (decimal or 0x hex)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pav::app

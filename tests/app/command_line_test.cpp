#include "app/command_line.h"

#include <gtest/gtest.h>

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
  for (const char* part : {"--watch-idle", "--verbose", "--help", "--version", "/s", "/c", "/p",
                           "settings.db", "autostart", "DISPLAY", "Exit status"})
    EXPECT_NE(usage.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace pav::app

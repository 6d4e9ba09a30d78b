#include <gtest/gtest.h>

#include <string>

#include "programs/tool_process.h"
#include "support/temp_folder.h"

namespace pav::test {
namespace {

// The scenario scripts are only as strong as the check that runs them.
TEST(ScenarioCheck, PassesOnlyAScriptWhoseEveryCommandPrintsExactlyWhatItExpects) {
  const std::string start = "start\ntick 2\n";
  struct Case {
    const char* name;
    std::string script;
    int exitCode;
    std::string report;  // the start of what standard error says after the FAILED line
  };
  const Case cases[] = {
      {"Matching", start + "print state\n> state WAITTIME, navigation off, page 1 of 3\n", 0, ""},
      {"WrongLine", start + "print state\n> state INIT, navigation off, page 1 of 3\n", 1,
       "line 3: print state\n  expected:\n    > state INIT, navigation off, page 1 of 3\n"},
      {"UnexpectedOutput", start + "print state\nprint show\n> on show x\n", 1,
       "line 3: print state\n  expected:\n  actual:\n    > state WAITTIME"},
      {"MissingOutput", start + "tick\n> state WAITTIME, navigation off, page 1 of 3\n", 1,
       "line 3: tick\n"},
      {"NothingExpected", start + "tick 5\n", 1,
       "the script expects no output, so it checks nothing\n"},
      {"UnknownCommand", start + "frobnicate\n> x\n", 1, "line 3: frobnicate\n"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    const std::string script = folder.Write("s.pvs", c.script);
    const ToolResult r = RunProgram(PAVOREL_SIM_PATH, {"--check", script});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.name << "\n" << r.err;
    if (c.exitCode == 0) {
      EXPECT_EQ(r.out, script + ": passed\n") << c.name;
      EXPECT_EQ(r.err, "") << c.name;
    } else {
      const std::string failed = script + ": FAILED\n";
      EXPECT_EQ(r.err.substr(0, failed.size() + c.report.size()), failed + c.report) << c.name;
    }
  }
}

}  // namespace
}  // namespace pav::test

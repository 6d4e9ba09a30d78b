#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "programs/tool_process.h"
#include "support/temp_folder.h"

namespace pav::test {
namespace {

// Runs the test from another folder for the life of the object.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const std::string& folder) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~ScopedCurrentFolder() { std::filesystem::current_path(old_); }
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

 private:
  std::filesystem::path old_;
};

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
      {"TooFewArguments", start + "mouse 5\n> x\n", 1, "line 3: mouse 5\n  usage: mouse X Y\n"},
      {"RelativePathsStayInTheRoot",
       "file show.pvx\n| [Pavix]\nend\nprint file $ROOT/current/show.pvx\n> [Pavix]\n"
       "print file show.pvx\n> [Pavix]\n",
       0, ""},
      {"AbsolutePathOutsideTheRoot", "file /etc/pavorel-test.pvx\n| x\nend\nprint time\n> x\n", 1,
       "line 1: file /etc/pavorel-test.pvx\n  the path /etc/pavorel-test.pvx leaves $ROOT"},
      {"DotDotOutOfTheRoot", "print file ../../x.pvx\n> x\n", 1,
       "line 1: print file ../../x.pvx\n  the path ../../x.pvx leaves $ROOT"},
      {"TheProgramsOwnPathOutsideTheRoot", "start ../../show.pvx\nprint state\n> x\n", 1,
       "line 1: start ../../show.pvx\n  the path ../../show.pvx leaves $ROOT"},
      {"NoDialogToClose", start + "configclose ok\n> x\n", 1,
       "line 3: configclose ok\n  no configuration dialog is open\n"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    // The process's own folder must never be reached: a relative path lands in $ROOT/current/.
    const ScopedCurrentFolder here(folder.Path());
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
    EXPECT_FALSE(std::filesystem::exists(folder.File("show.pvx"))) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists("/etc/pavorel-test.pvx"));
}

}  // namespace
}  // namespace pav::test

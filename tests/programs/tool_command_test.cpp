#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/tool_failure.h"
#include "programs/tool_process.h"

namespace pav::test {
namespace {

TEST(ToolCommand, AMissingOrUnknownCommandFailsWithOneLine) {
  ExpectToolFailure({}, 2, "pavorel-tool: missing command (try 'pavorel-tool help')");
  ExpectToolFailure({"regedit"}, 2,
                    "pavorel-tool: unknown command 'regedit' (try 'pavorel-tool help')");
}

TEST(ToolCommand, HelpPrintsEveryCommandsUsageOnStandardOutput) {
  for (const std::string word : {"help", "--help", "-h"}) {
    const ToolResult r = RunTool({word});
    EXPECT_EQ(r.exitCode, 0) << word;
    EXPECT_EQ(r.err, "") << word;
    for (const std::string usage : {"  ini [--max-size BYTES] sections FILE", "  pvx show FILE",
                                    "  reg [--store PATH] query KEY"})
      EXPECT_NE(r.out.find(usage), std::string::npos) << word << ": " << usage;
  }
}

}  // namespace
}  // namespace pav::test

#pragma once
// The shape of every failing pavorel-tool call: the given exit code, nothing on standard
// output, and exactly one line of message on standard error.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/tool_process.h"

namespace pav::test {

inline void ExpectToolFailure(const std::vector<std::string>& args, int exitCode,
                              const std::string& message) {
  const ToolResult r = RunTool(args);
  std::string shown = "pavorel-tool";
  for (const std::string& arg : args) shown += " " + arg;
  EXPECT_EQ(r.exitCode, exitCode) << shown;
  EXPECT_EQ(r.out, "") << shown;
  EXPECT_EQ(r.err, message + "\n") << shown;
}

}  // namespace pav::test

#include "platform/posix_shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/temp_folder.h"

namespace pav::platform {
namespace {

using test::TempFolder;

TEST(PosixShell, ParametersSplitAtBlanksWithDoubleQuotesGrouping) {
  struct Case {
    std::string text;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {"-new https://example.org/", {"-new", "https://example.org/"}},
      {"  a   b  ", {"a", "b"}},
      {"\"/opt/My Web\" x", {"/opt/My Web", "x"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\"", {""}},
      {"$(touch${IFS}x);|&`id`", {"$(touch${IFS}x);|&`id`"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitParameters(c.text), c.args) << c.text;
}

// A program that writes its folder and its arguments, one a line, into a file.
class StartedProgram : public ::testing::Test {
 protected:
  StartedProgram() {
    program = temp.Write("record",
                         "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > " +
                             temp.File("out.tmp") + " && mv " + temp.File("out.tmp") + " " +
                             temp.File("out") + "\n");
    chmod(program.c_str(), 0755);
  }
  std::string Recorded() {
    for (int i = 0; i < 200 && access(temp.File("out").c_str(), F_OK) != 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return temp.Read("out");
  }

  TempFolder temp;
  std::string program;
  PosixShell shell;
};

TEST_F(StartedProgram, OpenStartsTheFileWithItsParametersAsSeparateArgumentsInTheFolder) {
  const std::string address = "https://example.org/?a=1&b=$(touch${IFS}pwned);id";
  EXPECT_EQ(shell.ShellExecute("open", program, "-new \"two words\" " + address, temp.Path(), 1),
            33);
  EXPECT_EQ(Recorded(), temp.Path() + "\n-new\ntwo words\n" + address + "\n");
  EXPECT_NE(access(temp.File("pwned").c_str(), F_OK), 0);
}

TEST_F(StartedProgram, ACommandLineIsStartedWithoutAShell) {
  EXPECT_TRUE(shell.StartCommandLine(program + " one \"t w o\""));
  std::string recorded = Recorded();
  EXPECT_EQ(recorded.substr(recorded.find('\n') + 1), "one\nt w o\n");
}

TEST_F(StartedProgram, WhatCannotBeStartedReportsFailure) {
  EXPECT_EQ(shell.ShellExecute("open", temp.File("missing"), "", "", 1), 2);
  EXPECT_EQ(shell.ShellExecute("open", program, "", temp.File("no-such-folder"), 1), 2);
  EXPECT_EQ(shell.ShellExecute("print", program, "", "", 1), 2);
  EXPECT_EQ(shell.ShellExecute("open", "record", "", temp.Path(), 1), 2);  // a bare name
  EXPECT_FALSE(shell.StartCommandLine(""));
  EXPECT_FALSE(shell.StartCommandLine(temp.File("missing") + " x"));
}

}  // namespace
}  // namespace pav::platform

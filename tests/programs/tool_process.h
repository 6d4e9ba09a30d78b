#pragma once
// Runs pavorel-tool as a process and gathers its exit code, standard output and standard
// error. The child inherits the environment, so a test sets variables around the call.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"

extern char** environ;

namespace pav::test {

struct ToolResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the program at path with args.
inline ToolResult RunProgram(const std::string& path, const std::vector<std::string>& args) {
  TempFolder capture;
  std::string outPath = capture.File("out"), errPath = capture.File("err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<std::string> all{path};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  ToolResult result;
  pid_t pid = 0;
  if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = capture.Read("out");
  result.err = capture.Read("err");
  return result;
}

inline ToolResult RunTool(const std::vector<std::string>& args) {
  return RunProgram(PAVOREL_TOOL_PATH, args);
}

}  // namespace pav::test

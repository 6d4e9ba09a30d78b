#pragma once
// Runs pavorel-tool as a process, the way an administrator or a script would, and
// collects its exit code, standard output and standard error.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace pav::test {

struct ToolResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// env: variables set for this run only. The output is captured in a folder of its own
// inside workFolder, so it never mixes with the files a test looks at.
inline ToolResult RunTool(const std::vector<std::string>& args, const std::string& workFolder,
                          const std::vector<std::pair<std::string, std::string>>& env = {}) {
  const std::filesystem::path work = std::filesystem::path(workFolder) / ".tool-output";
  std::filesystem::create_directories(work);
  std::string command;
  for (const auto& [name, value] : env) command += name + "=" + ShellQuoted(value) + " ";
  command += ShellQuoted(PAVOREL_TOOL_PATH);
  for (const std::string& arg : args) command += " " + ShellQuoted(arg);
  command += " >" + ShellQuoted((work / "tool.out").string()) + " 2>" +
             ShellQuoted((work / "tool.err").string()) + " </dev/null; echo $? >" +
             ShellQuoted((work / "tool.rc").string());
  ToolResult result;
  if (std::system(command.c_str()) != 0) return result;
  result.exitCode = std::stoi(ReadWholeFile(work / "tool.rc"));
  result.out = ReadWholeFile(work / "tool.out");
  result.err = ReadWholeFile(work / "tool.err");
  return result;
}

}  // namespace pav::test

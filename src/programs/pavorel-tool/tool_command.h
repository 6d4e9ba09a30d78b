#pragma once
// A command of pavorel-tool ("reg", "ini", "pvx"). Each lives in its own file and
// registers itself with a static ToolCommandRegistration.

#include <functional>
#include <string>
#include <vector>

namespace pav::tool {

struct ToolCommand {
  std::string name;
  std::string usage;  // one or more lines, printed by "pavorel-tool help"
  // Arguments after the command's name; the result is the exit code. Errors: one line on
  // standard error and a non-zero result.
  std::function<int(const std::vector<std::string>& args)> run;
};

std::vector<ToolCommand>& ToolCommands();

struct ToolCommandRegistration {
  explicit ToolCommandRegistration(ToolCommand command) {
    ToolCommands().push_back(std::move(command));
  }
};

}  // namespace pav::tool

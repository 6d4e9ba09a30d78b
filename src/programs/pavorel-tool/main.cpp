#include <cstdio>
#include <string>
#include <vector>

#include "programs/pavorel-tool/tool_command.h"

namespace pav::tool {
std::vector<ToolCommand>& ToolCommands() {
  static std::vector<ToolCommand> commands;
  return commands;
}
}  // namespace pav::tool

namespace {
void PrintUsage(std::FILE* out) {
  std::fprintf(out, "usage: pavorel-tool COMMAND ARGUMENTS\n");
  for (const auto& c : pav::tool::ToolCommands()) std::fprintf(out, "%s\n", c.usage.c_str());
}
}  // namespace

int main(int argc, char** argv) {
  // A failing call says one line on standard error; the full usage is asked for with help.
  if (argc < 2) {
    std::fprintf(stderr, "pavorel-tool: missing command (try 'pavorel-tool help')\n");
    return 2;
  }
  std::string name = argv[1];
  if (name == "help" || name == "--help" || name == "-h") {
    PrintUsage(stdout);
    return 0;
  }
  for (const auto& c : pav::tool::ToolCommands()) {
    if (c.name == name) return c.run(std::vector<std::string>(argv + 2, argv + argc));
  }
  std::fprintf(stderr, "pavorel-tool: unknown command '%s' (try 'pavorel-tool help')\n",
               name.c_str());
  return 2;
}

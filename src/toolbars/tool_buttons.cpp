#include "toolbars/tool_buttons.h"

namespace pav::toolbars {

const std::vector<std::string>& RunButtonNames() {
  static const std::vector<std::string> names = {"Play", "Pause", "Previous",   "Next",
                                                 "Quit", "Config", "Navigation", "Help"};
  return names;
}

const std::vector<std::string>& NavButtonNames() {
  static const std::vector<std::string> names = {"Back", "Forward", "Stop",   "Reload", "Home",
                                                 "Play", "Quit",    "Config", "Help"};
  return names;
}

namespace {
std::vector<ToolButton> Defaults(const std::vector<std::string>& names) {
  std::vector<ToolButton> buttons;
  for (const auto& name : names) buttons.push_back(ToolButton{name, name, "", true});
  return buttons;
}
}  // namespace

std::vector<ToolButton> DefaultRunButtons() { return Defaults(RunButtonNames()); }
std::vector<ToolButton> DefaultNavButtons() { return Defaults(NavButtonNames()); }

}  // namespace pav::toolbars

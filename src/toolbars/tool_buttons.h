#pragma once
// The tool bar button records: two fixed, ordered lists and the address box flag.

#include <string>
#include <vector>

namespace pav::toolbars {

struct ToolButton {
  std::string Name;
  std::string HelpTip;
  std::string Icon;  // full path of a picture file; empty: the built-in image
  bool Visible = true;
  bool operator==(const ToolButton&) const = default;
};

constexpr int kRunButtonCount = 8;
constexpr int kNavButtonCount = 9;
// Indices that other subsystems address.
constexpr int kRunQuit = 4, kRunHelp = 7, kNavQuit = 6, kNavHelp = 8;

// The default names, in index order.
const std::vector<std::string>& RunButtonNames();  // Play Pause Previous Next Quit Config Navigation Help
const std::vector<std::string>& NavButtonNames();  // Back Forward Stop Reload Home Play Quit Config Help

// Lists holding the defaults: every button visible, its Name as help tip, no icon.
std::vector<ToolButton> DefaultRunButtons();
std::vector<ToolButton> DefaultNavButtons();

struct ToolBarState {
  std::vector<ToolButton> RunButtons = DefaultRunButtons();
  std::vector<ToolButton> NavButtons = DefaultNavButtons();
  bool ShowAddressBox = true;
  int VisibleRunButtons = 0;
  int VisibleNavButtons = 0;
};

}  // namespace pav::toolbars

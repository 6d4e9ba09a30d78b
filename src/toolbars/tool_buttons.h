#pragma once
// The tool bar button records: two fixed, ordered lists and the address box flag, how
// their properties are read from the settings store and written into a presentation.

#include <string>
#include <vector>

#include "document/presentation_file.h"
#include "settings/settings_store.h"
#include "toolbars/toolbar_forms.h"

namespace pav::toolbars {

struct ToolButton {
  std::string Name;
  std::string HelpTip;
  std::string Icon;  // full path of a picture file; empty: the built-in image
  bool Visible = true;
  bool operator==(const ToolButton&) const = default;
};

// The buttons of each bar, numbered by their place in the bar, in its control array and in
// the stored lists (ToolRun1 is Play).
enum class RunButton { Play = 0, Pause, Previous, Next, Quit, Config, Navigation, Help };
enum class NavButton { Back = 0, Forward, Stop, Reload, Home, Play, Quit, Config, Help };
constexpr int kRunButtonCount = 8;
constexpr int kNavButtonCount = 9;

constexpr int Index(RunButton button) {
  return static_cast<int>(button);
}
constexpr int Index(NavButton button) {
  return static_cast<int>(button);
}

inline constexpr const char* kRunPrefix = "ToolRun";
inline constexpr const char* kNavPrefix = "ToolNav";
inline constexpr const char* kAddressBoxSection = "ToolNavURL";

// The default names, in index order.
const std::vector<std::string>&
RunButtonNames();  // Play Pause Previous Next Quit Config Navigation Help
const std::vector<std::string>&
NavButtonNames();  // Back Forward Stop Reload Home Play Quit Config Help

// Lists holding the defaults: every button visible, its Name as help tip, no icon.
std::vector<ToolButton> DefaultRunButtons();
std::vector<ToolButton> DefaultNavButtons();

struct ToolBarState {
  std::vector<ToolButton> RunButtons = DefaultRunButtons();
  std::vector<ToolButton> NavButtons = DefaultNavButtons();
  bool ShowAddressBox = true;
  int VisibleRunButtons = 0;
  int VisibleNavButtons = 0;
  ToolBarWindows Windows;  // the bar windows, the help tip and the built-in faces
};

void ResetToolButton(std::vector<ToolButton>& list, int index, const std::string& name);

// Fills HelpTip, Icon and Visible of the buttons first..last from the store. A relative
// icon path is taken relative to the start-up directory.
void ReadToolButtons(const settings::StoreContext& store, const std::string& startDirectory,
                     std::vector<ToolButton>& list, int first, int last, const std::string& prefix);
// Appends the sections of the buttons first..last ("HelpTip", "Icon", "Visible"), an icon
// below the start-up directory written relative to it.
void WriteToolButtons(const std::vector<ToolButton>& list, int first, int last,
                      const std::string& prefix, const std::string& startDirectory,
                      std::vector<document::IniSection>& sections);
// Every tool bar section a save writes, in the file's order: ToolRun..., ToolNav...,
// ToolNavURL.
std::vector<document::IniSection> ToolSections(const ToolBarState& bars,
                                               const std::string& startDirectory);

// The icon path as it is used, from the stored text, and the reverse.
std::string IconFromStore(const std::string& stored, const std::string& startDirectory);
std::string IconForStore(const std::string& icon, const std::string& startDirectory);

}  // namespace pav::toolbars

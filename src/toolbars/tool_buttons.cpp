#include "toolbars/tool_buttons.h"

#include "document/conversions.h"
#include "document/fields.h"
#include "document/paths.h"

namespace pav::toolbars {

const std::vector<std::string>& RunButtonNames() {
  static const std::vector<std::string> names = {"Play", "Pause",  "Previous",   "Next",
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

bool StartsWithIgnoreCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() &&
         document::EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}
}  // namespace

std::vector<ToolButton> DefaultRunButtons() {
  return Defaults(RunButtonNames());
}
std::vector<ToolButton> DefaultNavButtons() {
  return Defaults(NavButtonNames());
}

void ResetToolButton(std::vector<ToolButton>& list, int index, const std::string& name) {
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  list[static_cast<size_t>(index)].Name = name;
  list[static_cast<size_t>(index)].HelpTip = name;
}

std::string IconFromStore(const std::string& stored, const std::string& startDirectory) {
  if (stored.empty() || document::IsAbsolutePath(stored)) return stored;
  return startDirectory + stored;
}

std::string IconForStore(const std::string& icon, const std::string& startDirectory) {
  if (!startDirectory.empty() && StartsWithIgnoreCase(icon, startDirectory)) {
    return icon.substr(startDirectory.size());
  }
  return icon;
}

void ReadToolButtons(const settings::StoreContext& store, const std::string& startDirectory,
                     std::vector<ToolButton>& list, int first, int last,
                     const std::string& prefix) {
  for (int i = first; i <= last && i < static_cast<int>(list.size()); ++i) {
    if (i < 0) continue;
    ToolButton& b = list[static_cast<size_t>(i)];
    const std::string section = prefix + b.Name;
    std::string tip = settings::ReadSetting(store, section, "HelpTip");
    if (!tip.empty()) b.HelpTip = tip;
    b.Icon = IconFromStore(settings::ReadSetting(store, section, "Icon"), startDirectory);
    b.Visible = document::ParseBool(settings::ReadSetting(store, section, "Visible"), true);
  }
}

void WriteToolButtons(const std::vector<ToolButton>& list, int first, int last,
                      const std::string& prefix, const std::string& startDirectory,
                      std::vector<document::IniSection>& sections) {
  for (int i = first; i <= last && i < static_cast<int>(list.size()); ++i) {
    if (i < 0) continue;
    const ToolButton& b = list[static_cast<size_t>(i)];
    sections.push_back(document::IniSection{prefix + b.Name,
                                            {{"HelpTip", b.HelpTip},
                                             {"Icon", IconForStore(b.Icon, startDirectory)},
                                             {"Visible", document::YesNo(b.Visible)}}});
  }
}

std::vector<document::IniSection> ToolSections(const ToolBarState& bars,
                                               const std::string& startDirectory) {
  std::vector<document::IniSection> sections;
  WriteToolButtons(bars.RunButtons, 0, kRunButtonCount - 1, kRunPrefix, startDirectory, sections);
  WriteToolButtons(bars.NavButtons, 0, kNavButtonCount - 1, kNavPrefix, startDirectory, sections);
  sections.push_back(document::IniSection{kAddressBoxSection,
                                          {{"Visible", document::YesNo(bars.ShowAddressBox)}}});
  return sections;
}

}  // namespace pav::toolbars

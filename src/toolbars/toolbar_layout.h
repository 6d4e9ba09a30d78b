#pragma once
// Building and laying out both tool bars: the button pictures, the visible-button
// counters, the size of each bar and its place at the top right corner of the screen.

#include <functional>

#include "platform/controls.h"
#include "toolbars/toolbar_forms.h"
#include "toolbars/toolbar_parts.h"

namespace pav::toolbars {

// Connects the program's handlers to the controls of a freshly built bar.
struct BarWiring {
  std::function<void(FrmToolNav& bar)> navBar;
  std::function<void(FrmToolRun& bar)> runBar;
};

// The full build from the store: both windows created anew, both lists read, each bar wired
// as soon as it is laid out.
void BuildToolBars(const ToolBarParts& bars, const BarWiring& wire);
// Re-lays out both bars from the lists in memory (after a save); false when they are not
// built.
bool LayoutToolBars(const ToolBarParts& bars);
// Twips of one side of the window's border, by its border style.
int FrameWidth(const ToolBarParts& bars, const ui::Window& window);
void UpdateToolBarCaptions(ToolBarWindows& windows);

// Shows a bar (made topmost) or hides it; nothing when the bar does not exist.
void SetRunBarVisible(const ToolBarParts& bars, bool visible);
void SetNavBarVisible(const ToolBarParts& bars, bool visible);
// Re-places the address box under the buttons, as wide as the window.
void PlaceAddressBox(FrmToolNav& bar);
// Selects the whole text of a box (selection start 0, length of the text).
void SelectAllOnFocus(ui::TextBox& box);

}  // namespace pav::toolbars

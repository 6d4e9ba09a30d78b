#pragma once
// Building and laying out both tool bars: the button pictures, the visible-button
// counters, the size of each bar and its place at the top right corner of the screen.

#include "platform/controls.h"
#include "toolbars/toolbar_forms.h"

namespace pav::app {
struct Program;
}

namespace pav::toolbars {

// The full build from the store: both windows created anew, both lists read.
void BuildToolBars(app::Program& p);
// Re-lays out both bars from the lists in memory (after a save).
void LayoutToolBars(app::Program& p);
// Twips of one side of the window's border, by its border style.
int FrameWidth(const app::Program& p, const ui::Window& window);
void UpdateToolBarCaptions(app::Program& p);

// Shows a bar (made topmost) or hides it; nothing when the bar does not exist.
void SetRunBarVisible(app::Program& p, bool visible);
void SetNavBarVisible(app::Program& p, bool visible);
// Re-places the address box under the buttons, as wide as the window.
void PlaceAddressBox(FrmToolNav& bar);

}  // namespace pav::toolbars

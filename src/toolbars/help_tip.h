#pragma once
// The help tip: a small window with a button's help tip, shown at once just below the
// cursor while the mouse is over the button, hidden as soon as it is not.

#include <string>

#include "toolbars/toolbar_parts.h"

namespace pav::toolbars {

constexpr int kTipBelowCursor = 18;  // pixels from the cursor hot spot to the tip's top
constexpr int kTipLeftOfCursor = 2;

void ShowHelpTip(const ToolBarParts& bars, const std::string& text);
void HideHelpTip(const ToolBarParts& bars);
// Fills, sizes, places and shows the tip for text (already padded); empty hides it.
void PlaceHelpTip(const ToolBarParts& bars, const std::string& text);
// Creates the hidden, topmost tip window once the full-screen window is loaded.
void CreateHelpTip(const ToolBarParts& bars);
void DestroyHelpTip(const ToolBarParts& bars);
bool HelpTipVisible(const ToolBarParts& bars);

}  // namespace pav::toolbars

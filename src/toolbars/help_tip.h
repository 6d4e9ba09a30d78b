#pragma once
// The help tip: a small window with a button's help tip, shown at once just below the
// cursor while the mouse is over the button, hidden as soon as it is not.

#include <string>

namespace pav::app {
struct Program;
}

namespace pav::toolbars {

constexpr int kTipBelowCursor = 18;  // pixels from the cursor hot spot to the tip's top
constexpr int kTipLeftOfCursor = 2;

void ShowHelpTip(app::Program& p, const std::string& text);
void HideHelpTip(app::Program& p);
// Fills, sizes, places and shows the tip for text (already padded); empty hides it.
void PlaceHelpTip(app::Program& p, const std::string& text);
// Creates the hidden, topmost tip window once the full-screen window is loaded.
void CreateHelpTip(app::Program& p);
void DestroyHelpTip(app::Program& p);
bool HelpTipVisible(const app::Program& p);

}  // namespace pav::toolbars

#pragma once
// The event handlers of both tool bars: button commands, help tips on mouse moves, keys,
// the typed address and refused closes.

#include "toolbars/tool_buttons.h"
#include "toolbars/toolbar_forms.h"

namespace pav::app {
struct Program;
}

namespace pav::toolbars {

// Connects the handlers below to the controls of a freshly built bar.
void WireRunBar(app::Program& p, FrmToolRun& bar);
void WireNavBar(app::Program& p, FrmToolNav& bar);

namespace run_bar {
void btnToolRun_Click(app::Program& p, RunButton button);
void btnToolRun_MouseMove(app::Program& p, int index);
void Form_MouseMove(app::Program& p);
void Form_KeyDown(app::Program& p, int keyCode, int shift);
void Form_QueryUnload(app::Program& p, bool& cancel);
}  // namespace run_bar

namespace nav_bar {
void btnToolNav_Click(app::Program& p, NavButton button);
void btnToolNav_MouseMove(app::Program& p, int index);
void Form_MouseMove(app::Program& p);
void txtURL_MouseMove(app::Program& p);
void txtURL_GotFocus(app::Program& p);
void cmdDefault_Click(app::Program& p);
void Form_KeyDown(app::Program& p, int keyCode, int shift);
void Form_QueryUnload(app::Program& p, bool& cancel);
void Form_Resize(app::Program& p);
}  // namespace nav_bar

// Selects the whole text of a box (selection start 0, length of the text).
void SelectAllOnFocus(ui::TextBox& box);

}  // namespace pav::toolbars

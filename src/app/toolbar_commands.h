#pragma once
// The event handlers of both tool bars: button commands, help tips on mouse moves, keys,
// the typed address and refused closes.

#include "toolbars/tool_buttons.h"
#include "toolbars/toolbar_forms.h"

namespace pav::app {

struct Program;

// Connects the handlers below to the controls of a freshly built bar.
void WireRunBar(Program& p, toolbars::FrmToolRun& bar);
void WireNavBar(Program& p, toolbars::FrmToolNav& bar);

namespace run_bar {
void btnToolRun_Click(Program& p, toolbars::RunButton button);
void btnToolRun_MouseMove(Program& p, int index);
void Form_MouseMove(Program& p);
void Form_KeyDown(Program& p, int keyCode, int shift);
void Form_QueryUnload(Program& p, bool& cancel);
}  // namespace run_bar

namespace nav_bar {
void btnToolNav_Click(Program& p, toolbars::NavButton button);
void btnToolNav_MouseMove(Program& p, int index);
void Form_MouseMove(Program& p);
void txtURL_MouseMove(Program& p);
void txtURL_GotFocus(Program& p);
void cmdDefault_Click(Program& p);
void Form_KeyDown(Program& p, int keyCode, int shift);
void Form_QueryUnload(Program& p, bool& cancel);
void Form_Resize(Program& p);
}  // namespace nav_bar

}  // namespace pav::app

#pragma once
// Keys, quitting and the end of the program.

#include "toolbars/tool_buttons.h"

namespace pav::app {

struct Program;

// Virtual-key codes and modifier bits of the key handlers.
constexpr int kKeyEscape = 27, kKeyF1 = 112, kKeyF4 = 115, kKeyF10 = 121;
constexpr int kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;

void KeyCommand(Program& p, int keyCode, int shift);
bool QuitAllowed(const toolbars::ToolBarState& bars);
bool HelpAllowed(const toolbars::ToolBarState& bars);
void UnloadAllWindows(Program& p);
// The close-request handler of frmMain: true refuses.
bool MainCloseRequest(Program& p);
void EndProgram(Program& p);

}  // namespace pav::app

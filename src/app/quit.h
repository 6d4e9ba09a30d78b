#pragma once
// Keys, quitting and the end of the program.

#include <string>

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
// The system asks the program to end (SIGTERM, SIGINT, SIGHUP): it ends whatever the
// Quit rule and the password say, cleaning up as EndProgram does. reason names the
// request in the log ("SIGTERM").
void EndOnSystemRequest(Program& p, const std::string& reason);

}  // namespace pav::app

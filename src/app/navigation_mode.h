#pragma once
// Navigation mode: the full-screen browser in which the user browses by hand, with the
// navigation bar in place of the screen-saver bar; and the handler that every navigation of
// every browser control passes before it starts.

#include <string>

#include "platform/platform.h"

namespace pav::app {

struct Program;

void EnterNavigationMode(Program& p);
void LeaveNavigationMode(Program& p);  // the cursor is the caller's
void NavigationCommand(Program& p);
// Navigation mode with the documentation page in the visible slot, held (time 0).
void HelpCommand(Program& p);

// The include and exclude lists, the navigation bar's address box, and navigation as user
// activity in navigation mode.
void NavigationFilter(Program& p, int slot, platform::Dispatch dispatch, const std::string& address,
                      bool& cancel);

}  // namespace pav::app

#pragma once
// Navigation mode: the full-screen browser in which the user browses by hand, with the
// navigation bar in place of the screen-saver bar.

namespace pav::app {
struct Program;
}

namespace pav::display {

void EnterNavigationMode(app::Program& p);
void LeaveNavigationMode(app::Program& p);  // the cursor is the caller's
void NavigationCommand(app::Program& p);
// Navigation mode with the documentation page in the visible slot, held (time 0).
void HelpCommand(app::Program& p);

}  // namespace pav::display

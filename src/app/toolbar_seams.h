#pragma once
// The program's tool bars: built and laid out from the store, wired to the program's
// commands, and put behind the run engine's seams.

namespace pav::app {

struct Program;

// The full build (toolbars::BuildToolBars), then the bar in use shown or the cursor hidden.
void BuildToolBars(Program& p);
// The re-layout after a save, with the bar in use shown as after a build.
void LayoutToolBars(Program& p);

void InstallToolBarSeams(Program& p);

}  // namespace pav::app

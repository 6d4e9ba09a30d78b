#pragma once
// Puts the tool bars, their windows and the help tip behind the run engine's seams.

namespace pav::app {
struct Program;
}

namespace pav::toolbars {
void InstallToolBarSeams(app::Program& p);
}

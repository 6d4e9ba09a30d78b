#pragma once
// Loading and saving the presentation with everything around the file itself: the
// settings a load needs, the screen-saver registration and machine settings of a save,
// and the tool bars, help tip and cursor afterwards.

#include <string>

namespace pav::app {

struct Program;

void LoadPresentation(Program& p);
// False when the file could not be written; the presentation then stays Changed.
bool SavePresentation(Program& p, const std::string& path);
// One "schedule ignored" line for each schedule key of the show that does not read: said
// whenever a show comes into play (opened, edited on disk, fetched anew), not at each tick.
void SayScheduleProblems(Program& p);

}  // namespace pav::app

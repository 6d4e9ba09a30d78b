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

}  // namespace pav::app

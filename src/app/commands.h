#pragma once
// The run-control commands of the tool bars and the configuration dialog. None of them
// switches a page itself: they request a run state, and the next tick carries it out.

namespace pav::app {

struct Program;

void PlayCommand(Program& p);
void PauseCommand(Program& p);
void PreviousCommand(Program& p);
void NextCommand(Program& p);
void QuitCommand(Program& p);
void ConfigCommand(Program& p);

}  // namespace pav::app

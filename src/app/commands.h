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
// The run engine's part of closing the configuration dialog: the end of a start made only
// to configure, else back to the presentation with the cursor by the bar rule. byButton:
// OK or Cancel (they start the mouse grace), not the close box.
void ConfigDialogClosed(Program& p, bool byButton);

}  // namespace pav::app

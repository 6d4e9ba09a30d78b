#pragma once
// The run states driven by the 200 ms main timer, and the cursor operations the states
// and commands share.

#include <cstdint>

#include "app/run_control.h"
#include "document/presentation.h"

namespace pav::app {

struct Program;

// Seconds of the mouse-move grace after leaving navigation mode or closing configuration.
constexpr LocalTime kMouseGraceSeconds = 2;

// One tick of the main timer, standing for `beats` ticks when the ones before it were left
// out. Returns whether the ticks after it may be left out until the clock's second changes
// or something reaches the program: the run waits in a state that only time, input or the
// pages' own events can move on, and this tick moved nothing.
bool MainTimerTick(Program& p, int beats = 1);
void RunStateStep(Program& p);
// The only way to change the run state: "NAVIGATE" is stored as "WAITSAVER" in
// navigation mode, and "FINPROG" is final.
void RequestRunState(RunControl& run, RunState state);
// Moves CurrentPage by +1 or -1. Without AutoLoop the last page is still shown for its
// time before the run ends, and a step back stops at the intro page (0).
void StepPage(document::Presentation& presentation, RunControl& run, int step);
// Whether the run begins with the intro page: unless the show turns it off, and always for
// a show without a page to begin with.
bool StartsWithIntro(const Program& p);
// Loads the page CurrentPage names (or the next playable one) into the hidden next slot,
// as a page step does: after the show itself was replaced while a page is on show.
void PreloadNextSlot(Program& p);
// Without the intro, the show's first page is asked for while the program starts, in the
// slot the first step shows, so that it loads while the window comes up.
void RequestFirstPage(Program& p);

void ResetCursorReference(Program& p);
void ShowMouseCursor(Program& p);
void HideMouseCursor(Program& p);
// The cursor as the bar in use allows: shown when that bar may show, else hidden.
void RestoreMouseCursor(Program& p);
bool RunBarMayShow(const Program& p);
bool NavBarMayShow(const Program& p);
void RemoveMainWindowFrame(Program& p);
// Whether the active window is one of the program's presentation windows (the full-screen
// window or a tool bar): the page on show takes the focus only then.
bool ProgramWindowActive(const Program& p);
// Hides the help tip when the cursor has left the rectangle of the bar in use.
void HelpTipCheck(Program& p);

}  // namespace pav::app

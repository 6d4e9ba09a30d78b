#pragma once
// The run-control state: the run state that the 200 ms main timer advances, and the
// facts about user activity that decide when the presentation moves on.

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace pav::app {

enum class RunState { None, INIT, NAVIGATE, WAITTIME, WAITSAVER, CONFIG, WAITCONFIG, FINPROG };

// "INIT", "WAITTIME", ...; empty for None.
std::string_view RunStateName(RunState state);

struct RunControl {
  RunState State = RunState::None;
  bool NavigationMode = false;
  LocalTime LastActivityAt = 0;
  LocalTime ConfigClosedAt = 0;
  Point CursorReference;
  bool CursorReferenceSet = false;
  Point CursorPosition;
  bool StepRunning = false;
  bool DisplayStarted = false;
  // The screen-off page is on show (no page of the show in its time), and whether the
  // monitors were put to sleep for it.
  bool ScreenOff = false;
  bool MonitorsAsleep = false;
  // A show without the intro starts with its first page; until that is on screen, the page
  // after it waits to be preloaded, so that the two loads do not compete at start-up.
  bool HoldFirstPreload = false;
  bool PreloadHeld = false;
  // Whether the command line asks for the configuration, kept with the text it was read
  // from: the tick asks at every beat, and the text changes only when a run starts.
  std::string ConfigCheckedFor;
  bool ConfigRequested = false;
};

}  // namespace pav::app

#include "app/commands.h"

#include "app/navigation_mode.h"
#include "app/program.h"
#include "app/run_states.h"
#include "app/startup.h"

namespace pav::app {

namespace {

bool Showing(const RunControl& run) {
  return run.State == RunState::NAVIGATE || run.State == RunState::WAITTIME;
}

}  // namespace

void PlayCommand(Program& p) {
  RunControl& run = p.run;
  if (!run.NavigationMode) {
    if (run.State == RunState::WAITSAVER) RequestRunState(run, RunState::NAVIGATE);
    return;
  }
  if (run.State == RunState::WAITSAVER) RequestRunState(run, RunState::INIT);
  ResetCursorReference(p);
  LeaveNavigationMode(p);
  if (RunBarMayShow(p)) {
    ShowMouseCursor(p);
  } else {
    HideMouseCursor(p);
  }
}

void PauseCommand(Program& p) {
  if (p.run.NavigationMode || !Showing(p.run)) return;
  p.run.LastActivityAt = p.platform.clock->Now();
  RequestRunState(p.run, RunState::WAITSAVER);
}

void PreviousCommand(Program& p) {
  if (p.run.NavigationMode || !Showing(p.run)) return;
  StepPage(p.presentation, p.run, -1);
  RequestRunState(p.run, RunState::NAVIGATE);
}

void NextCommand(Program& p) {
  if (p.run.NavigationMode || p.run.State != RunState::WAITTIME) return;
  StepPage(p.presentation, p.run, +1);
  RequestRunState(p.run, RunState::NAVIGATE);
}

void QuitCommand(Program& p) {
  RequestRunState(p.run, RunState::FINPROG);
}

void ConfigCommand(Program& p) {
  const RunState s = p.run.State;
  if (s == RunState::NAVIGATE || s == RunState::WAITTIME || s == RunState::WAITSAVER ||
      s == RunState::CONFIG || s == RunState::WAITCONFIG)
    RequestRunState(p.run, RunState::CONFIG);
}

void ConfigDialogClosed(Program& p, bool byButton) {
  if (byButton) p.run.ConfigClosedAt = p.platform.clock->Now();
  if (IsConfigRequest(p.facts.ArgumentText)) {
    RequestRunState(p.run, RunState::FINPROG);
    return;
  }
  RequestRunState(p.run, RunState::NAVIGATE);
  RestoreMouseCursor(p);
}

}  // namespace pav::app

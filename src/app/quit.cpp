#include "app/quit.h"

#include "app/live_reload.h"
#include "app/navigation_mode.h"
#include "app/program.h"
#include "app/run_states.h"
#include "document/paths.h"
#include "platform/log.h"
#include "settings/settings_store.h"

namespace pav::app {

namespace {

bool Visible(const std::vector<toolbars::ToolButton>& list, int index) {
  return index < static_cast<int>(list.size()) && list[static_cast<size_t>(index)].Visible;
}

void StartDebugCommand(Program& p) {
  // Read from the user and machine keys only: a presentation file may come from anyone.
  const std::string command = settings::ReadRegistrySetting(p.Store(), "", "IEPath");
  if (!command.empty()) p.platform.shell->StartCommandLine(command);
}

void CloseOther(Program& p, const char* formName) {
  if (p.seams.closeWindow) p.seams.closeWindow(formName);
}

}  // namespace

void KeyCommand(Program& p, int keyCode, int shift) {
  if (keyCode == kKeyEscape && shift == 0 && QuitAllowed(p.toolbars)) {
    RequestRunState(p.run, RunState::FINPROG);
  } else if (keyCode == kKeyF1 && shift == 0 && HelpAllowed(p.toolbars)) {
    HelpCommand(p);
  } else if (keyCode == kKeyF4 && shift == kAltMask && QuitAllowed(p.toolbars)) {
    RequestRunState(p.run, RunState::FINPROG);
  } else if (keyCode == kKeyF10 && settings::DebugEnabled(p.Store())) {
    StartDebugCommand(p);
  }
  p.run.LastActivityAt = p.platform.clock->Now();
}

bool QuitAllowed(const toolbars::ToolBarState& bars) {
  return Visible(bars.RunButtons, Index(toolbars::RunButton::Quit)) ||
         Visible(bars.NavButtons, Index(toolbars::NavButton::Quit));
}

bool HelpAllowed(const toolbars::ToolBarState& bars) {
  return Visible(bars.RunButtons, Index(toolbars::RunButton::Help)) ||
         Visible(bars.NavButtons, Index(toolbars::NavButton::Help));
}

void UnloadAllWindows(Program& p) {
  if (p.seams.destroyHelpTip) p.seams.destroyHelpTip();
  CloseOther(p, "frmConfig");
  // Inside EndProgram frmMain is already unloading; the others are closed all the same.
  if (p.frmMain.window.loaded) {
    p.frmMain.window.RequestClose(ui::CloseMode::Program);
    if (p.Ended) return;
  }
  for (const char* name :
       {"frmPreview", "frmProps", "frmToolNav", "frmToolRun", "frmRes", "frmCMD"})
    CloseOther(p, name);
}

bool MainCloseRequest(Program& p) {
  // Ending a hosted run is the daemon's decision, whatever the Quit rule says.
  if (p.facts.Hosted || p.EndRequestedBySystem) return false;
  if (!QuitAllowed(p.toolbars)) return true;
  if (p.facts.OsKind == platform::OsKind::WindowsNT || p.facts.ScreenSaveUsePassword == 0)
    return false;
  ShowMouseCursor(p);
  if (p.platform.screenSaver->VerifyScreenSavePassword(p.frmMain.window)) return false;
  RestoreMouseCursor(p);
  return true;
}

void EndProgram(Program& p) {
  p.Ending = true;
  if (!p.Ended && !p.EndRequestedBySystem) platform::Log(platform::LogLevel::Info, "quit");
  UnloadAllWindows(p);
  document::DisconnectAllShares(p.Files());
  if (p.seams.removeHelp) p.seams.removeHelp();
  ShowMouseCursor(p);
  if (p.facts.OsKind != platform::OsKind::WindowsNT && p.facts.ScreenSaveUsePassword != 0)
    p.platform.screenSaver->SetScreenSaverRunning(false);
  if (p.frmMain.timerRunning) p.platform.timers->StopTimer(p.frmMain.MainTimer);
  p.frmMain.timerRunning = false;
  StopFollowingShow(p);
  p.Ended = true;
}

void EndOnSystemRequest(Program& p, const std::string& reason) {
  if (p.Ended) return;
  platform::Log(platform::LogLevel::Info, "quit", "on " + reason);
  p.EndRequestedBySystem = true;
  p.Ending = true;
  // Through the main window's close when it is open, so its unload ends the program as
  // any close does; without one (a preview, the configuration dialog) directly.
  if (p.frmMain.window.loaded) p.frmMain.window.RequestClose(ui::CloseMode::Program);
  if (!p.Ended) EndProgram(p);
}

}  // namespace pav::app

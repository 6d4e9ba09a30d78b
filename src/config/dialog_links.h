#pragma once
// What the dialogs reach of the run control, the browser slots, the tool bars and the
// help: one place, so the dialogs' own files say only what they do.

#include <string>
#include <vector>

#include "app/run_control.h"
#include "platform/controls.h"

namespace pav::app {
struct Program;
}

namespace pav::config {

// The current address of the browser of the visible slot; empty when there is none.
bool VisibleSlotValid(app::Program& program);
std::string VisibleSlotAddress(app::Program& program);
// Shows an address in the visible slot, behind the dialog.
void ShowInVisibleSlot(app::Program& program, const std::string& address);
void RequestState(app::Program& program, app::RunState state);
void QuitFromDialog(app::Program& program);
void HelpFromDialog(app::Program& program);
void OpenWebSite(app::Program& program);
bool StartedToConfigure(app::Program& program);
void ShowCursorNow(app::Program& program);
void HideCursorNow(app::Program& program);
void ResetCursorReferenceNow(app::Program& program);
bool RunBarMayShowNow(app::Program& program);
bool NavBarMayShowNow(app::Program& program);
// The tool bar windows, navigation bar first; absent ones are left out.
std::vector<ui::Window*> ToolBarWindows(app::Program& program);
void SavePresentationTo(app::Program& program, const std::string& path);
void LoadPresentationFile(app::Program& program);
// The user's documents folder (the "Personal" shell folder), cut at its first NUL.
std::string DocumentsFolder(app::Program& program);
void StoreDefaultFile(app::Program& program, const std::string& path);
void ComputeNextRebootNow(app::Program& program);

}  // namespace pav::config

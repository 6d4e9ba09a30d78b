#include "config/dialog_links.h"

#include "app/commands.h"
#include "app/navigation_mode.h"
#include "app/presentation_io.h"
#include "app/program.h"
#include "app/run_states.h"
#include "app/startup.h"
#include "display/page_cycling.h"
#include "help/system_browser.h"
#include "settings/reboot.h"
#include "settings/registry.h"
#include "settings/settings_store.h"

namespace pav::config {

bool VisibleSlotValid(app::Program& p) {
  int slot = p.slots.VisibleSlot;
  return slot >= 0 && slot < display::kSlotCount && p.frmMain.WebBrowser[static_cast<size_t>(slot)];
}

std::string VisibleSlotAddress(app::Program& p) {
  if (!VisibleSlotValid(p)) return "";
  return p.frmMain.WebBrowser[static_cast<size_t>(p.slots.VisibleSlot)]->LocationURL();
}

void ShowInVisibleSlot(app::Program& p, const std::string& address) {
  display::LoadSlot(p.slots, p.frmMain.WebBrowser, p.platform, p.slots.VisibleSlot, address, 0);
}

void RequestState(app::Program& p, app::RunState state) {
  app::RequestRunState(p.run, state);
}

void OpenWebSite(app::Program& p) {
  help::OpenInSystemBrowser(p.Files(), p.facts.WebSiteAddress);
}

void QuitFromDialog(app::Program& p) {
  app::QuitCommand(p);
}

void HelpFromDialog(app::Program& p) {
  app::HelpCommand(p);
}

bool StartedToConfigure(app::Program& p) {
  return app::IsConfigRequest(p.facts.ArgumentText);
}

void ShowCursorNow(app::Program& p) {
  app::ShowMouseCursor(p);
}

void HideCursorNow(app::Program& p) {
  app::HideMouseCursor(p);
}

void ResetCursorReferenceNow(app::Program& p) {
  app::ResetCursorReference(p);
}

bool RunBarMayShowNow(app::Program& p) {
  return app::RunBarMayShow(p);
}

bool NavBarMayShowNow(app::Program& p) {
  return app::NavBarMayShow(p);
}

std::string DocumentsFolder(app::Program& p) {
  std::string folder = settings::RegistryGetValue(
      p.platform, platform::RegRoot::CurrentUser,
      "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Personal");
  return folder.substr(0, folder.find('\0'));
}

std::vector<ui::Window*> ToolBarWindows(app::Program& p) {
  // The navigation bar first, then the screen-saver bar, as the dialog raises them.
  std::vector<ui::Window*> bars;
  const toolbars::ToolBarWindows& w = p.toolbars.Windows;
  if (w.frmToolNav) bars.push_back(w.frmToolNav.get());
  if (w.frmToolRun) bars.push_back(w.frmToolRun.get());
  return bars;
}

void SavePresentationTo(app::Program& p, const std::string& path) {
  app::SavePresentation(p, path);
}

void LoadPresentationFile(app::Program& p) {
  app::LoadPresentation(p);
}

void ComputeNextRebootNow(app::Program& p) {
  settings::ComputeNextReboot(p.reboot, p.platform.clock->Now());
}

void StoreDefaultFile(app::Program& p, const std::string& path) {
  settings::WriteMachineSetting(p.Store(), "", "DefaultFile", path);
}

}  // namespace pav::config

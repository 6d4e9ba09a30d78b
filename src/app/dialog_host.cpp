#include "app/dialog_host.h"

#include "app/commands.h"
#include "app/navigation_mode.h"
#include "app/presentation_io.h"
#include "app/program.h"
#include "app/run_states.h"
#include "config/config_dialog.h"
#include "display/page_cycling.h"
#include "help/system_browser.h"

namespace pav::app {

std::optional<std::string> ProgramDialogHost::VisibleSlotAddress() {
  const int slot = p_.slots.VisibleSlot;
  if (slot < 0 || slot >= display::kSlotCount) return std::nullopt;
  const auto& control = p_.frmMain.WebBrowser[static_cast<size_t>(slot)];
  if (!control) return std::nullopt;
  return control->LocationURL();
}

void ProgramDialogHost::ShowInVisibleSlot(const std::string& address) {
  display::LoadSlot(p_.slots, p_.frmMain.WebBrowser, p_.platform, p_.slots.VisibleSlot, address, 0);
}

void ProgramDialogHost::ShowCursor() {
  ShowMouseCursor(p_);
}

void ProgramDialogHost::ResetCursorReference() {
  app::ResetCursorReference(p_);
}

void ProgramDialogHost::StartMouseGrace() {
  p_.run.ConfigClosedAt = p_.platform.clock->Now();
}

void ProgramDialogHost::DialogClosed() {
  ConfigDialogClosed(p_, false);
}

void ProgramDialogHost::Quit() {
  QuitCommand(p_);
}

void ProgramDialogHost::Help() {
  HelpCommand(p_);
}

void ProgramDialogHost::OpenWebSite() {
  help::OpenInSystemBrowser(p_.Files(), p_.facts.WebSiteAddress);
}

void ProgramDialogHost::SavePresentation(const std::string& path) {
  app::SavePresentation(p_, path);
}

void ProgramDialogHost::LoadPresentation() {
  app::LoadPresentation(p_);
}

void InstallConfigSeams(Program& p) {
  Seams& s = p.seams;
  config::DialogParts& d = p.dialogParts;
  s.showConfig = [&d] { config::OpenConfigDialog(d); };
  s.raiseConfigWindows = [&d] { config::RaiseConfigWindows(d); };
  s.refillConfig = [&d] { config::RefillConfigDialog(d); };
  auto others = s.closeWindow;
  s.closeWindow = [&d, others](const std::string& formName) {
    if (!config::CloseConfigWindow(d, formName) && others) others(formName);
  };
}

}  // namespace pav::app

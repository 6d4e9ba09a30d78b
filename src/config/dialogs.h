#pragma once
// What the configuration and properties dialogs work on, and what they ask of the running
// program. The program holds one (app::Program::dialogParts), so the dialogs' functions take it
// and not the whole program.

#include <optional>
#include <string>

#include "document/presentation.h"
#include "help/help_tables.h"
#include "platform/os_kind.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "toolbars/tool_buttons.h"

namespace pav::config {

struct ConfigDialog;

// The program's side of the dialogs: the run, the slots, the cursor and the presentation
// file belong to the run engine, which implements this (app/dialog_host.h).
class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // The current address of the browser of the visible slot; none when there is no browser.
  virtual std::optional<std::string> VisibleSlotAddress() = 0;
  // Shows an address in the visible slot, behind the dialog.
  virtual void ShowInVisibleSlot(const std::string& address) = 0;
  virtual void ShowCursor() = 0;
  virtual void ResetCursorReference() = 0;
  // OK or Cancel: the mouse grace after closing the dialog starts now.
  virtual void StartMouseGrace() = 0;
  // The dialog has been unloaded: the presentation goes on, or a start made only to
  // configure ends.
  virtual void DialogClosed() = 0;
  virtual void Quit() = 0;
  virtual void Help() = 0;
  virtual void OpenWebSite() = 0;
  virtual void SavePresentation(const std::string& path) = 0;
  virtual void LoadPresentation() = 0;
};

struct DialogParts {
  platform::Platform& platform;
  ConfigDialog& config;
  document::Presentation& presentation;
  settings::Settings& settings;
  settings::ScreenSaverSettings& screenSaver;
  settings::RebootSettings& reboot;
  toolbars::ToolBarState& toolbars;
  const help::HelpTables& help;
  settings::StoreContext store;
  const std::string& webSiteAddress;
  const platform::OsKind& osKind;
  DialogHost& host;
};

}  // namespace pav::config

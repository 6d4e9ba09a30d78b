#pragma once
// The program object: every owner's state as a plain struct, held together and passed by
// reference, with the forms and the seams to the subsystems built elsewhere. No globals,
// so two programs can live in one test process.

#include <array>
#include <memory>
#include <string>

#include "app/dialog_host.h"
#include "app/run_control.h"
#include "app/seams.h"
#include "app/service_notice.h"
#include "app/show_source.h"
#include "app/startup_facts.h"
#include "config/config_dialog.h"
#include "display/load_health.h"
#include "display/page_copies.h"
#include "display/slots.h"
#include "display/stage.h"
#include "document/paths.h"
#include "document/presentation.h"
#include "help/help_tables.h"
#include "platform/controls.h"
#include "platform/platform.h"
#include "preview/preview.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "snapshot/page_snapshot.h"
#include "toolbars/tool_buttons.h"
#include "toolbars/toolbar_parts.h"

namespace pav::app {

// The full-screen window with its three browser controls and the 200 ms main timer.
struct FrmMain {
  ui::Window window{"frmMain"};
  display::BrowserControls WebBrowser;
  platform::Timers::TimerId MainTimer = 0;
  bool timerRunning = false;
};

struct Program {
  explicit Program(platform::Platform& p);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  platform::Platform& platform;
  StartupFacts facts;
  RunControl run;
  document::Presentation presentation;
  document::ConnectedShares shares;
  settings::SettingsKeys keys;
  settings::Settings settings;
  settings::ScreenSaverSettings screenSaver;
  settings::RebootSettings reboot;
  display::SlotTable slots;
  display::LoadHealth health;
  display::PageCopies copies;
  toolbars::ToolBarState toolbars;
  help::HelpTables help;
  snapshot::SnapshotState snapshot;
  config::ConfigDialog config;
  FrmMain frmMain;
  preview::frmPreview frmPreview;
  Seams seams;
  ServiceNotice serviceNotice;
  // The version of a show fetched from the web as its server names it (the ETag), set by
  // the fetcher; empty for a local file, whose content digest stands for it.
  std::string showVersion;
  LiveReload liveReload;
  WebShow webShow;
  // What the dialogs work on, and the run engine's side of them.
  ProgramDialogHost dialogHost{*this};
  config::DialogParts dialogParts{platform,
                                  config,
                                  presentation,
                                  settings,
                                  screenSaver,
                                  reboot,
                                  toolbars,
                                  help,
                                  settings::StoreContext{platform, keys, presentation.FilePath},
                                  facts.WebSiteAddress,
                                  facts.OsKind,
                                  dialogHost};
  // The process has ended (EndProgram ran): no further tick or event is handled.
  bool Ended = false;
  // The end has begun: from here no page may reach out, whatever the windows still do.
  bool Ending = false;
  // The system asked the program to end: no Quit rule or password holds it back.
  bool EndRequestedBySystem = false;

  document::FileAccess Files() { return document::FileAccess{platform, shares}; }
  display::Stage Stage() {
    return display::Stage{platform, presentation, slots,    frmMain.WebBrowser,
                          health,   copies,       seams.log};
  }
  toolbars::ToolBarParts ToolBarParts() {
    return toolbars::ToolBarParts{platform,
                                  toolbars,
                                  Store(),
                                  facts.StartDirectory,
                                  facts.TwipsPerPixelX,
                                  facts.TwipsPerPixelY,
                                  frmMain.window};
  }
  settings::StoreContext Store() const {
    return settings::StoreContext{platform, keys, presentation.FilePath};
  }
};

// Puts the default of every seam in place (Program's constructor does it).
void InstallDefaultSeams(Program& p);

}  // namespace pav::app

#pragma once
// The program object: every owner's state as a plain struct, held together and passed by
// reference. No globals, so two programs can live in one test process.

#include "app/run_control.h"
#include "app/startup_facts.h"
#include "config/config_dialog.h"
#include "display/slots.h"
#include "document/presentation.h"
#include "help/help_tables.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "toolbars/tool_buttons.h"

namespace pav::app {

struct Program {
  explicit Program(platform::Platform& p) : platform(p) {}

  platform::Platform& platform;
  StartupFacts facts;
  RunControl run;
  document::Presentation presentation;
  settings::SettingsKeys keys;
  settings::Settings settings;
  settings::ScreenSaverSettings screenSaver;
  settings::RebootSettings reboot;
  display::SlotTable slots;
  toolbars::ToolBarState toolbars;
  help::HelpTables help;
  config::ConfigDialog config;
};

}  // namespace pav::app

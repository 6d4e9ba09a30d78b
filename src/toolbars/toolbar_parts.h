#pragma once
// What the tool bars work on: their lists and windows, the system, the store their buttons
// are read from, and the program's scale and start folder. The program hands one out
// (app::Program::ToolBarParts()), so the bars' functions take these parts and not the whole
// program.

#include <string>

#include "platform/controls.h"
#include "platform/platform.h"
#include "settings/settings_store.h"
#include "toolbars/tool_buttons.h"

namespace pav::toolbars {

struct ToolBarParts {
  platform::Platform& platform;
  ToolBarState& state;
  settings::StoreContext store;
  const std::string& startDirectory;
  const int& twipsPerPixelX;
  const int& twipsPerPixelY;
  // The full-screen window: the help tip is made only once it is loaded.
  const ui::Window& mainWindow;
};

}  // namespace pav::toolbars

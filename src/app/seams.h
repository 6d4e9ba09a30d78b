#pragma once
// Named hooks through which the run engine reaches the parts that other subsystems build:
// the tool bar windows, the help tip, the configuration dialog, snapshots and modal child
// dialogs. Each default does nothing visible; a subsystem fills the hooks it owns when the
// program is put together, and tests replace them to observe the calls.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/presentation_file.h"
#include "platform/controls.h"
#include "platform/platform.h"

namespace pav::app {

struct Seams {
  // Tool bars. buildToolBars is the last step of LoadSettings; layoutToolBars follows a
  // save. The default build only counts the visible buttons of the in-memory lists.
  std::function<void()> buildToolBars;
  std::function<void()> layoutToolBars;
  std::function<void()> updateToolBarCaptions;
  // Shows (made topmost) or hides a bar; the bars exist once built.
  std::function<void(bool visible)> setRunBarVisible;
  std::function<void(bool visible)> setNavBarVisible;
  // The tool bar windows, to tell whether one of them is the active window.
  std::function<bool(const ui::Window* window)> isToolBarWindow;
  // The navigation bar's address box (txtURL).
  std::function<void(const std::string& text)> setAddressText;
  // The tool bar sections a save writes into the presentation file, in order.
  std::function<std::vector<document::IniSection>()> toolSections;

  // Help tip.
  std::function<bool()> helpTipVisible;
  std::function<Rect(bool navigationBar)> toolBarRect;  // twips, of the bar in use
  std::function<void()> hideHelpTip;
  std::function<void()> createHelpTip;
  std::function<void()> destroyHelpTip;

  // Configuration dialog: load (unless loaded) and show it modeless, raise the bars and
  // the dialog topmost, refill it after a load, close it (false when it refuses).
  std::function<void()> showConfig;
  std::function<void()> raiseConfigWindows;
  std::function<void()> refillConfig;
  // Closes one of the windows that other subsystems own, by form name ("frmConfig",
  // "frmPreview", "frmProps", "frmToolNav", "frmToolRun", "frmRes", "frmCMD").
  std::function<void(const std::string& formName)> closeWindow;

  // Built-in help: extraction at start and removal at the end (with the default
  // presentation when it is unchanged).
  std::function<void()> extractHelp;
  std::function<void()> removeHelp;

  // Snapshots: called after each page step in "WAITTIME".
  std::function<void()> takePageSnapshot;

  // The preview set-up for "/P" (the preview window inside the given window).
  std::function<void(std::int64_t parentWindow)> startPreview;

  // One line of the program's log (what an unattended screen did and why).
  std::function<void(const std::string& line)> log;

  // After the screen-saver settings are saved: the session follows them (the idle
  // watcher's autostart entry written or removed, the watcher started or stopped).
  std::function<void()> applySaverRegistration;

  // Shows a modal child dialog over frmMain (returns when it closes).
  std::function<void(ui::Window& dialog)> showModalChild;
};

}  // namespace pav::app

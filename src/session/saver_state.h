#pragma once
// What the desktop's settings say of this program as the session's screen saver, read
// afresh from the settings store each time: another process (the configuration dialog,
// pavorel-tool reg) may have changed them.

#include <string>

#include "platform/platform.h"

namespace pav::session {

struct SaverState {
  bool registered = false;   // "SCRNSAVE.EXE" names this program and "ScreenSaveActive" is "1"
  bool active = true;        // "ScreenSaveActive"
  int timeoutSeconds = 300;  // "ScreenSaveTimeOut"
  bool lockOnEnd = false;    // "ScreenSaveUsePassword" non-zero
  // The watcher has work to do: registered and active, with a delay it can wait for.
  bool Enabled() const { return registered && active && timeoutSeconds > 0; }
  bool operator==(const SaverState&) const = default;
};

// programPath: this program's file, as registered ("SCRNSAVE.EXE" is compared by name).
SaverState ReadSaverState(platform::Platform& p, const std::string& programPath);

}  // namespace pav::session

#include "session/saver_state.h"

#include "document/conversions.h"
#include "settings/registry.h"
#include "settings/screen_saver.h"

namespace pav::session {

SaverState ReadSaverState(platform::Platform& p, const std::string& programPath) {
  settings::ScreenSaverSettings read;
  settings::ReadScreenSaverSettings(p, {"", programPath}, read);
  SaverState state;
  state.registered = read.IsCurrentSaver;
  state.active = read.ScreenSaveActive;
  state.timeoutSeconds = read.ScreenSaveTimeOut;
  state.lockOnEnd = read.LockOnEnd;
  return state;
}

}  // namespace pav::session

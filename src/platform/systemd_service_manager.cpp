#include "platform/systemd_service_manager.h"

#include <systemd/sd-daemon.h>

namespace pav::platform {

void SystemdServiceManager::Notify(const std::string& state) {
  // The variables stay set: the unit's NotifyAccess=main makes the manager ignore the
  // browser engine's helper processes, which inherit them.
  sd_notify(0, state.c_str());
}

std::int64_t SystemdServiceManager::WatchdogTimeoutMs() {
  if (watchdogMs_ < 0) {
    std::uint64_t usec = 0;
    watchdogMs_ = sd_watchdog_enabled(0, &usec) > 0 ? static_cast<std::int64_t>(usec / 1000) : 0;
  }
  return watchdogMs_;
}

}  // namespace pav::platform

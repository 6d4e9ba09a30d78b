#pragma once
// The service manager through libsystemd: sd_notify finds the manager's socket in
// NOTIFY_SOCKET and the watchdog in WATCHDOG_USEC, so a start outside a unit sends nothing.

#include "platform/platform.h"

namespace pav::platform {

class SystemdServiceManager : public ServiceManager {
 public:
  void Notify(const std::string& state) override;
  std::int64_t WatchdogTimeoutMs() override;

 private:
  // The service manager names the watchdog once for the life of the process; it is asked
  // at every tick.
  std::int64_t watchdogMs_ = -1;
};

}  // namespace pav::platform

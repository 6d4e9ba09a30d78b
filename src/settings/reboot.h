#pragma once
// The daily automatic reboot and, on Windows NT, the automatic logon armed before it.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/platform.h"
#include "settings/settings.h"

namespace pav::settings {

struct RebootTime {
  std::int32_t hour = 0;
  std::int32_t minute = 0;
};

// "H:M" or "H": the hour reduced by remainder 24, the minute by remainder 60, each keeping
// its sign; parts that are not numbers count as 0.
RebootTime ParseRebootTime(const std::string& text);

// Today at the reboot time, or tomorrow when that moment is already past.
void ComputeNextReboot(RebootSettings& reboot, LocalTime now);

// What the reboot sequence asks of the run engine.
struct RebootHooks {
  std::function<void(int control)> stopBrowser;  // Stop on WebBrowser0..2
  std::function<void()> requestFinish;           // RequestRunState("FINPROG")
};

// Runs the reboot sequence when it is due; true when it ran.
bool RebootIfDue(platform::Platform& p, const RebootSettings& reboot, platform::OsKind osKind,
                 LocalTime now, const RebootHooks& hooks);
void ArmAutoLogon(platform::Platform& p, const RebootSettings& reboot);
void EnableShutdownPrivilege(platform::Platform& p);

}  // namespace pav::settings

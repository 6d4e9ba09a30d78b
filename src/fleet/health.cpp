#include "fleet/health.h"

#include <algorithm>

namespace pav::fleet {

std::string_view HealthName(Health health) {
  switch (health) {
    case Health::Ok:
      return "ok";
    case Health::Degraded:
      return "degraded";
    case Health::Stalled:
      return "stalled";
  }
  return "ok";
}

LocalTime StalledAfter(const HealthFacts& facts) {
  // A page that times out is given up after MaxTime and the next one tried, so one slow
  // round may take two loading times before the switch.
  return std::max<LocalTime>(facts.pageTime, 0) + 2 * std::max<LocalTime>(facts.maxTime, 0) +
         kStallGraceSeconds;
}

Health DecideHealth(const HealthFacts& facts) {
  // Every page failing keeps the last good page on show: the screen is degraded, and a
  // restart would not bring the network back.
  if (facts.expectsSwitches && !facts.everyPageWaiting && facts.sinceSwitch > StalledAfter(facts))
    return Health::Stalled;
  if (facts.pagesFailing > 0 || facts.everyPageWaiting) return Health::Degraded;
  return Health::Ok;
}

}  // namespace pav::fleet

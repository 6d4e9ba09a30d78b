#pragma once
// The health of a screen as monitoring sees it, decided from what the show already counts:
// ok, degraded (pages failing, the show goes on or keeps its last good page) or stalled
// (the show should have moved on long ago and has not). Whether the main loop lives is
// the service manager's watchdog's business, not this.

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace pav::fleet {

enum class Health { Ok, Degraded, Stalled };

// "ok", "degraded", "stalled".
std::string_view HealthName(Health health);

struct HealthFacts {
  // The show plays pages with a display time and nobody is at the screen (no dialog,
  // no navigation mode): it is expected to switch.
  bool expectsSwitches = false;
  LocalTime sinceSwitch = 0;      // seconds since the last switch (or since the start)
  std::int32_t pageTime = 0;      // display time of the page on show
  std::int32_t maxTime = 0;       // what the next page may take to load
  int pagesFailing = 0;           // pages waiting for their next try
  bool everyPageWaiting = false;  // no page can be loaded now: the last good one stays
};

// Over this much beyond the display time and two loading times, a show that should switch
// counts as stalled.
constexpr LocalTime kStallGraceSeconds = 60;
LocalTime StalledAfter(const HealthFacts& facts);

Health DecideHealth(const HealthFacts& facts);

}  // namespace pav::fleet

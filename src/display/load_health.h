#pragma once
// What the show knows about its pages' loads: which addresses are failing and when each may
// be tried again, and the counters of the events an unattended screen recovers from. The
// run engine asks it which page to preload and whether the next slot may come to the front.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "display/slots.h"
#include "document/presentation.h"
#include "platform/platform.h"

namespace pav::display {

struct Stage;

// A failing page waits 30 s before its next try, twice as long after each further failure,
// at most 15 minutes.
constexpr LocalTime kFirstRetryPause = 30;
constexpr LocalTime kLongestRetryPause = 15 * 60;
// With every page failing, the log says so this often, not at every tick.
constexpr LocalTime kAllFailingLogInterval = 5 * 60;

struct PageRetry {
  int failures = 0;
  LocalTime retryAt = 0;
  platform::LoadOutcome last;
};

// One counter for each kind of failed load, indexed by platform::LoadFailure.
constexpr std::size_t kLoadFailureKinds =
    static_cast<std::size_t>(platform::LoadFailure::Unresponsive) + 1;

struct HealthCounters {
  std::int64_t failedLoads = 0;
  std::array<std::int64_t, kLoadFailureKinds> failedByKind{};
  // Pages brought to the front, and when the last one was (0: none yet).
  std::int64_t pagesShown = 0;
  LocalTime lastSwitchAt = 0;
  std::int64_t timedOutLoads = 0;
  std::int64_t recoveredPages = 0;
  std::int64_t lostRenderers = 0;
  std::int64_t hungRenderers = 0;
  // Views recycled to keep the program under its memory ceiling.
  std::int64_t recycledViews = 0;
  bool operator==(const HealthCounters&) const = default;
};

struct LoadHealth {
  // Only addresses that are failing now, so the table never holds more than the
  // presentation's pages.
  std::map<std::string, PageRetry> retries;
  // No page could be preloaded: each one waits for its retry; the visible page stays.
  bool preloadIdle = false;
  // Nothing was to be preloaded (no pages, the end of a run): the next slot counts as ready.
  bool preloadNone = false;
  LocalTime allFailingLoggedAt = 0;
  bool allFailingLogged = false;
  HealthCounters counters;
};

LocalTime RetryPause(int failures);
// Records a failure of address; returns the pause before its next try.
LocalTime NoteFailure(LoadHealth& health, const std::string& address,
                      const platform::LoadOutcome& outcome, LocalTime now);
// A page that loads is no longer failing; true when it was.
bool NoteLoaded(LoadHealth& health, const std::string& address);
bool WaitingForRetry(const LoadHealth& health, const std::string& address, LocalTime now);
// The earliest moment at which some failing page may be tried again.
std::optional<LocalTime> EarliestRetry(const LoadHealth& health);

// The first page from `from` on (in show order, wrapping with AutoLoop) that is in its
// showing time and not waiting for its retry, or has a saved copy to play meanwhile; none
// when there is no such page.
std::optional<std::int32_t> PlayablePage(const Stage& stage, std::int32_t from, LocalTime now);

// Event handlers for the slot's latest request. While the user browses (navigationMode), a
// failure is theirs to see and no page's retry is kept.
void LoadCommittedHandler(SlotTable& slots, int slot);
void LoadEndedHandler(Stage& stage, int slot, const platform::LoadOutcome& outcome,
                      bool navigationMode);
// A page that a slot has left hung its renderer: it fails as if its load had, and waits for
// its retry; the slot's page now is not concerned.
void LeftPageHungHandler(Stage& stage, const std::string& address, bool navigationMode);

// The preload of the next slot, checked at each tick of a page's display time: a failed or
// timed-out preload gives way to the next playable page; when every page waits, the next
// one that is due is tried again. preload requests CurrentPage in the next slot.
void WatchPreload(Stage& stage, bool navigationMode, const std::function<void()>& preload);
// Whether the next slot may come to the front now, the display time of the page on show
// being over: only a page that loaded, or one whose document began and whose MaxTime is
// over, or with WaitComplete off one that began.
bool NextSlotShowable(const Stage& stage, LocalTime now);

// A slot that holds address, loaded longer ago than the presentation's Refresh minutes, is
// asked for it again by the next LoadSlot: in the hidden next slot, before it is shown.
void ExpireStalePage(Stage& stage, int slot, const std::string& address);

// Drops what is kept about addresses the presentation no longer lists.
void ForgetUnlistedPages(LoadHealth& health, const document::Presentation& presentation);

}  // namespace pav::display

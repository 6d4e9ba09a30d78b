#include "display/load_health.h"

#include <algorithm>
#include <set>

#include "display/page_copies.h"
#include "display/page_cycling.h"
#include "display/stage.h"
#include "document/schedule.h"

namespace pav::display {

namespace {

void Log(const Stage& stage, const std::string& line) {
  if (stage.log) stage.log(line);
}

std::int32_t Wrapped(const document::Presentation& presentation, std::int32_t n) {
  const std::int32_t count = PageCount(presentation);
  if (count <= 0) return n;
  if (presentation.AutoLoop) return ((n - 1) % count + count) % count + 1;
  return n;
}

// The page after the one the next slot was asked for, in show order.
std::int32_t FollowingPage(const document::Presentation& presentation) {
  return Wrapped(presentation, presentation.CurrentPage + 1);
}

}  // namespace

LocalTime RetryPause(int failures) {
  LocalTime pause = kFirstRetryPause;
  for (int i = 1; i < failures && pause < kLongestRetryPause; ++i) pause *= 2;
  return std::min(pause, kLongestRetryPause);
}

LocalTime NoteFailure(LoadHealth& health, const std::string& address,
                      const platform::LoadOutcome& outcome, LocalTime now) {
  PageRetry& retry = health.retries[address];
  retry.failures = std::min(retry.failures + 1, 64);
  retry.last = outcome;
  const LocalTime pause = RetryPause(retry.failures);
  retry.retryAt = now + pause;
  ++health.counters.failedLoads;
  const auto kind = static_cast<std::size_t>(outcome.failure);
  if (kind < kLoadFailureKinds) ++health.counters.failedByKind[kind];
  if (outcome.failure == platform::LoadFailure::TimedOut) ++health.counters.timedOutLoads;
  if (outcome.failure == platform::LoadFailure::Unresponsive) ++health.counters.hungRenderers;
  return pause;
}

bool NoteLoaded(LoadHealth& health, const std::string& address) {
  if (health.retries.erase(address) == 0) return false;
  ++health.counters.recoveredPages;
  return true;
}

bool WaitingForRetry(const LoadHealth& health, const std::string& address, LocalTime now) {
  auto it = health.retries.find(address);
  return it != health.retries.end() && now < it->second.retryAt;
}

std::optional<LocalTime> EarliestRetry(const LoadHealth& health) {
  std::optional<LocalTime> earliest;
  for (const auto& [address, retry] : health.retries) {
    if (!earliest || retry.retryAt < *earliest) earliest = retry.retryAt;
  }
  return earliest;
}

std::optional<std::int32_t> PlayablePage(const Stage& stage, std::int32_t from, LocalTime now) {
  const document::Presentation& presentation = stage.presentation;
  const std::int32_t count = PageCount(presentation);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t n = Wrapped(presentation, from + i);
    if (n < 1 || n > count) return std::nullopt;
    const document::PageItem& page = presentation.Pages[static_cast<size_t>(n - 1)];
    if (!document::InSchedule(page.Schedule, now)) continue;
    // A failing page with a saved copy plays from it meanwhile.
    if (!WaitingForRetry(stage.health, page.URL, now) || HasCopy(stage, page.URL)) return n;
  }
  return std::nullopt;
}

void LoadCommittedHandler(SlotTable& slots, int slot) {
  if (slot < 0 || slot >= kSlotCount) return;
  if (slots.SlotProgressState[slot] == SlotProgress::Waiting)
    slots.SlotProgressState[slot] = SlotProgress::Committed;
}

void LoadEndedHandler(Stage& stage, int slot, const platform::LoadOutcome& outcome,
                      bool navigationMode) {
  if (slot < 0 || slot >= kSlotCount) return;
  SlotTable& s = stage.slots;
  const std::string& address = s.SlotAddress[slot];
  if (outcome.Loaded()) {
    s.SlotProgressState[slot] = SlotProgress::Loaded;
    s.SlotOutcome[slot] = outcome;
    s.SlotLoadedAt[slot] = stage.Now();
    // A copy that loads says nothing about the live page.
    if (s.SlotFromCopy[slot] || navigationMode) return;
    stage.copies.reasonSaid.erase(address);
    if (NoteLoaded(stage.health, address)) Log(stage, "page loads again: " + address);
    return;
  }
  // A navigation that the filter refused after the page had loaded leaves that page in
  // place; anything else that fails replaces it with the engine's error page.
  if (outcome.failure == platform::LoadFailure::Refused &&
      s.SlotProgressState[slot] == SlotProgress::Loaded)
    return;
  s.SlotProgressState[slot] = SlotProgress::Failed;
  s.SlotOutcome[slot] = outcome;
  s.SlotReady[slot] = false;
  if (navigationMode || address.empty()) return;
  if (s.SlotFromCopy[slot]) {
    // The show goes on to the next page; the copy stays for the live page's next failure.
    Log(stage, "saved copy of " + address + " did not load (" +
                   platform::DescribeLoadOutcome(outcome) + ")");
    return;
  }
  const LocalTime pause = NoteFailure(stage.health, address, outcome, stage.Now());
  const bool standIn = CopyStandsIn(outcome) && HasCopy(stage, address);
  Log(stage, "page failed (" + platform::DescribeLoadOutcome(outcome) + "): " + address +
                 "; next try in " + std::to_string(pause) + " s" +
                 (standIn ? "; its saved copy is shown" : ""));
  if (standIn) StandInCopy(stage, slot);
}

void LeftPageHungHandler(Stage& stage, const std::string& address, bool navigationMode) {
  if (navigationMode || address.empty()) return;
  const platform::LoadOutcome outcome{platform::LoadFailure::Unresponsive, 0};
  const LocalTime pause = NoteFailure(stage.health, address, outcome, stage.Now());
  Log(stage, "page failed (" + platform::DescribeLoadOutcome(outcome) + "): " + address +
                 "; next try in " + std::to_string(pause) + " s");
}

void WatchPreload(Stage& stage, bool navigationMode, const std::function<void()>& preload) {
  const LocalTime now = stage.Now();
  SlotTable& s = stage.slots;
  const int next = s.NextSlot;
  LoadHealth& health = stage.health;
  if (health.preloadIdle) {
    const std::optional<LocalTime> due = EarliestRetry(health);
    if (!due || now >= *due) {
      preload();
      return;
    }
    if (!health.allFailingLogged || now - health.allFailingLoggedAt >= kAllFailingLogInterval) {
      health.allFailingLogged = true;
      health.allFailingLoggedAt = now;
      const std::string& shown = s.SlotAddress[s.VisibleSlot];
      Log(stage, "every page is failing; " + (shown.empty() ? std::string("nothing") : shown) +
                     " stays on show");
    }
    return;
  }
  if (health.preloadNone) return;
  if (s.SlotProgressState[next] == SlotProgress::Waiting && !s.SlotFromCopy[next] &&
      now - s.SlotRequestedAt[next] > stage.presentation.MaxTime) {
    // Not a word from the server in MaxTime: the load is given up and tried again later.
    if (stage.controls[next]) stage.controls[next]->Stop();
    LoadEndedHandler(stage, next, platform::LoadOutcome{platform::LoadFailure::TimedOut, 0},
                     navigationMode);
  }
  if (s.SlotProgressState[next] != SlotProgress::Failed) return;
  stage.presentation.CurrentPage = FollowingPage(stage.presentation);
  preload();
}

bool NextSlotShowable(const Stage& stage, LocalTime now) {
  const SlotTable& s = stage.slots;
  const document::Presentation& show = stage.presentation;
  const int next = s.NextSlot;
  if (stage.health.preloadIdle) return false;
  if (stage.health.preloadNone) return s.SlotReady[next];
  switch (s.SlotProgressState[next]) {
    case SlotProgress::Loaded:
      return true;
    case SlotProgress::Committed:
      return !show.WaitComplete || now - s.SlotRequestedAt[next] > show.MaxTime;
    case SlotProgress::Waiting:
    case SlotProgress::Failed:
      return false;
  }
  return false;
}

void ExpireStalePage(Stage& stage, int slot, const std::string& address) {
  SlotTable& s = stage.slots;
  const std::int32_t minutes = stage.presentation.Refresh;
  if (minutes <= 0 || s.SlotAddress[slot] != address || s.SlotLoadState[slot] != SlotLoad::Loaded)
    return;
  if (stage.Now() - s.SlotLoadedAt[slot] > static_cast<LocalTime>(minutes) * 60)
    s.SlotLoadState[slot] = SlotLoad::Requested;
}

void ForgetUnlistedPages(LoadHealth& health, const document::Presentation& presentation) {
  std::set<std::string> listed;
  for (const auto& page : presentation.Pages) listed.insert(page.URL);
  for (auto it = health.retries.begin(); it != health.retries.end();) {
    it = listed.count(it->first) ? std::next(it) : health.retries.erase(it);
  }
}

}  // namespace pav::display

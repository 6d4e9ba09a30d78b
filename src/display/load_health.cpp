#include "display/load_health.h"

#include <algorithm>
#include <set>

#include "app/program.h"
#include "display/page_cycling.h"

namespace pav::display {

namespace {

LocalTime Now(const app::Program& p) {
  return p.platform.clock->Now();
}

void Log(app::Program& p, const std::string& line) {
  if (p.seams.log) p.seams.log(line);
}

std::int32_t Wrapped(const app::Program& p, std::int32_t n) {
  const std::int32_t count = PageCount(p.presentation);
  if (count <= 0) return n;
  if (p.presentation.AutoLoop) return ((n - 1) % count + count) % count + 1;
  return n;
}

// The page after the one the next slot was asked for, in show order.
std::int32_t FollowingPage(const app::Program& p) {
  return Wrapped(p, p.presentation.CurrentPage + 1);
}

void FailPreload(app::Program& p, int slot, const platform::LoadOutcome& outcome) {
  LoadEndedHandler(p, slot, outcome);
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

std::optional<std::int32_t> PlayablePage(const app::Program& p, std::int32_t from, LocalTime now) {
  const std::int32_t count = PageCount(p.presentation);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t n = Wrapped(p, from + i);
    if (n < 1 || n > count) return std::nullopt;
    const std::string& address = p.presentation.Pages[static_cast<size_t>(n - 1)].URL;
    if (!WaitingForRetry(p.health, address, now)) return n;
  }
  return std::nullopt;
}

void LoadCommittedHandler(app::Program& p, int slot) {
  if (slot < 0 || slot >= kSlotCount) return;
  if (p.slots.SlotProgressState[slot] == SlotProgress::Waiting)
    p.slots.SlotProgressState[slot] = SlotProgress::Committed;
}

void LoadEndedHandler(app::Program& p, int slot, const platform::LoadOutcome& outcome) {
  if (slot < 0 || slot >= kSlotCount) return;
  SlotTable& s = p.slots;
  const std::string& address = s.SlotAddress[slot];
  if (outcome.Loaded()) {
    s.SlotProgressState[slot] = SlotProgress::Loaded;
    s.SlotOutcome[slot] = outcome;
    s.SlotLoadedAt[slot] = Now(p);
    if (!p.run.NavigationMode && NoteLoaded(p.health, address))
      Log(p, "page loads again: " + address);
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
  if (p.run.NavigationMode || address.empty()) return;
  const LocalTime pause = NoteFailure(p.health, address, outcome, Now(p));
  Log(p, "page failed (" + platform::DescribeLoadOutcome(outcome) + "): " + address +
             "; next try in " + std::to_string(pause) + " s");
}

void WatchPreload(app::Program& p, const std::function<void()>& preload) {
  const LocalTime now = Now(p);
  SlotTable& s = p.slots;
  const int next = s.NextSlot;
  LoadHealth& health = p.health;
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
      Log(p, "every page is failing; " + (shown.empty() ? std::string("nothing") : shown) +
                 " stays on show");
    }
    return;
  }
  if (health.preloadNone) return;
  if (s.SlotProgressState[next] == SlotProgress::Waiting &&
      now - s.SlotRequestedAt[next] > p.presentation.MaxTime) {
    // Not a word from the server in MaxTime: the load is given up and tried again later.
    if (p.frmMain.WebBrowser[next]) p.frmMain.WebBrowser[next]->Stop();
    FailPreload(p, next, platform::LoadOutcome{platform::LoadFailure::TimedOut, 0});
  }
  if (s.SlotProgressState[next] != SlotProgress::Failed) return;
  p.presentation.CurrentPage = FollowingPage(p);
  preload();
}

bool NextSlotShowable(const app::Program& p, LocalTime now) {
  const SlotTable& s = p.slots;
  const int next = s.NextSlot;
  if (p.health.preloadIdle) return false;
  if (p.health.preloadNone) return s.SlotReady[next];
  switch (s.SlotProgressState[next]) {
    case SlotProgress::Loaded:
      return true;
    case SlotProgress::Committed:
      return !p.presentation.WaitComplete || now - s.SlotRequestedAt[next] > p.presentation.MaxTime;
    case SlotProgress::Waiting:
    case SlotProgress::Failed:
      return false;
  }
  return false;
}

void ExpireStalePage(app::Program& p, int slot, const std::string& address) {
  SlotTable& s = p.slots;
  const std::int32_t minutes = p.presentation.Refresh;
  if (minutes <= 0 || s.SlotAddress[slot] != address || s.SlotLoadState[slot] != SlotLoad::Loaded)
    return;
  if (Now(p) - s.SlotLoadedAt[slot] > static_cast<LocalTime>(minutes) * 60)
    s.SlotLoadState[slot] = SlotLoad::Requested;
}

void ForgetUnlistedPages(app::Program& p) {
  std::set<std::string> listed;
  for (const auto& page : p.presentation.Pages) listed.insert(page.URL);
  for (auto it = p.health.retries.begin(); it != p.health.retries.end();) {
    it = listed.count(it->first) ? std::next(it) : p.health.retries.erase(it);
  }
}

}  // namespace pav::display

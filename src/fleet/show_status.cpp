#include "fleet/show_status.h"

#include <algorithm>

#include "app/program.h"
#include "app/run_control.h"
#include "display/page_cycling.h"
#include "platform/digest.h"

namespace pav::fleet {

namespace {

std::int32_t ListedPageNumber(const document::Presentation& show, const std::string& address) {
  for (std::size_t i = 0; i < show.Pages.size(); ++i) {
    if (show.Pages[i].URL == address) return static_cast<std::int32_t>(i + 1);
  }
  return 0;
}

HealthFacts FactsOf(const app::Program& p, LocalTime sinceSwitch) {
  HealthFacts facts;
  const int visible = p.slots.VisibleSlot;
  facts.pageTime = p.slots.SlotTime[visible];
  facts.maxTime = p.presentation.MaxTime;
  facts.expectsSwitches = p.run.State == app::RunState::WAITTIME && !p.run.NavigationMode &&
                          facts.pageTime > 0 && display::PageCount(p.presentation) > 0;
  facts.sinceSwitch = sinceSwitch;
  facts.pagesFailing = static_cast<int>(p.health.retries.size());
  facts.everyPageWaiting = p.health.preloadIdle;
  return facts;
}

}  // namespace

std::string_view FailureKindName(platform::LoadFailure failure) {
  using platform::LoadFailure;
  switch (failure) {
    case LoadFailure::None:
      return "";
    case LoadFailure::Network:
      return "network";
    case LoadFailure::HttpStatus:
      return "http";
    case LoadFailure::Certificate:
      return "certificate";
    case LoadFailure::Refused:
      return "refused";
    case LoadFailure::Empty:
      return "empty";
    case LoadFailure::TimedOut:
      return "timeout";
    case LoadFailure::Unresponsive:
      return "unresponsive";
  }
  return "";
}

std::string ShowVersion(app::Program& p, VersionCache& cache) {
  if (!p.showVersion.empty()) return p.showVersion;
  const std::string& path = p.presentation.FilePath;
  if (path.empty() || !p.platform.files) return {};
  const std::optional<platform::FileStamp> stamp = p.platform.files->Stamp(path);
  if (!stamp) return {};
  if (cache.path == path && cache.stamp == *stamp && !cache.digest.empty()) return cache.digest;
  const std::optional<Bytes> bytes = p.platform.files->ReadFile(path);
  if (!bytes) return {};
  cache = VersionCache{path, *stamp, platform::Sha256Hex(*bytes)};
  return cache.digest;
}

Health Worse(Health a, Health b) {
  const auto rank = [](Health h) {
    return h == Health::Stalled ? 2 : h == Health::Degraded ? 1 : 0;
  };
  return rank(a) >= rank(b) ? a : b;
}

namespace {

// One run's counters added into a sum over runs.
void AddCounters(RunCounters& sum, const display::HealthCounters& c,
                 const display::CopyCounters& copies) {
  sum.health.pagesShown += c.pagesShown;
  for (std::size_t kind = 0; kind < c.failedByKind.size(); ++kind)
    sum.health.failedByKind[kind] += c.failedByKind[kind];
  sum.health.recoveredPages += c.recoveredPages;
  sum.health.lostRenderers += c.lostRenderers;
  sum.health.hungRenderers += c.hungRenderers;
  sum.health.recycledViews += c.recycledViews;
  sum.copies.shown += copies.shown;
  sum.copies.saved += copies.saved;
  sum.copies.dropped += copies.dropped;
}

// The sums over every monitor's run, as the status reports them.
void SetCounts(ShowStatus& s, const RunCounters& sum) {
  s.pagesShown = sum.health.pagesShown;
  s.failedByKind = sum.health.failedByKind;
  s.recoveredPages = sum.health.recoveredPages;
  // Every renderer that went away, crashed or killed for a hung script or its memory,
  // loses the pages of its views: each loss is one restart.
  s.rendererRestarts = sum.health.lostRenderers;
  s.hungRenderers = sum.health.hungRenderers;
  s.viewsRecycled = sum.health.recycledViews;
  s.copiesShown = sum.copies.shown;
  s.copiesSaved = sum.copies.saved;
  s.copiesDropped = sum.copies.dropped;
}

// One run's counters, failing pages and health, added into the status.
void AddRun(ShowStatus& s, RunCounters& sum, app::Program& p, const std::string& monitor,
            LocalTime startedAt, LocalTime now) {
  const display::HealthCounters& c = p.health.counters;
  RunStatus run;
  run.monitor = monitor.empty() ? "primary" : monitor;
  run.pagesShown = c.pagesShown;
  run.pageAddress = p.slots.SlotAddress[p.slots.VisibleSlot];
  run.sinceSwitch = std::max<LocalTime>(0, now - (c.lastSwitchAt ? c.lastSwitchAt : startedAt));
  s.sinceSwitch = s.runs.empty() ? run.sinceSwitch : std::max(s.sinceSwitch, run.sinceSwitch);
  AddCounters(sum, c, p.copies.counters);
  const std::size_t failingBefore = s.failing.size();
  for (const auto& entry : p.health.retries) {
    const std::string& address = entry.first;
    const display::PageRetry& retry = entry.second;
    // Runs playing the same show fail the same pages: each address is listed once.
    const auto end = s.failing.begin() + static_cast<std::ptrdiff_t>(failingBefore);
    const auto listed = std::find_if(s.failing.begin(), end,
                                     [&](const FailingPage& f) { return f.address == address; });
    if (listed != end) {
      listed->failures = std::max(listed->failures, retry.failures);
      continue;
    }
    s.failing.push_back({address, platform::DescribeLoadOutcome(retry.last), retry.failures});
  }
  run.health = DecideHealth(FactsOf(p, run.sinceSwitch));
  s.health = s.runs.empty() ? run.health : Worse(s.health, run.health);
  s.runs.push_back(std::move(run));
}

}  // namespace

void AddEndedRun(RunCounters& into, const app::Program& p) {
  AddCounters(into, p.health.counters, p.copies.counters);
}

ShowStatus ReadShowStatus(app::Program& p, VersionCache& cache, LocalTime startedAt,
                          const RunsOnMonitors& monitors) {
  const std::vector<MonitorRun>& others = monitors.runs;
  ShowStatus s;
  const LocalTime now = p.platform.clock->Now();
  s.runState = std::string(app::RunStateName(p.run.State));
  s.navigationMode = p.run.NavigationMode;
  s.pageCount = display::PageCount(p.presentation);
  s.pageAddress = p.slots.SlotAddress[p.slots.VisibleSlot];
  s.pageNumber = ListedPageNumber(p.presentation, s.pageAddress);
  // What the ended runs counted, and each live run's counts added to it.
  RunCounters sum = monitors.ended;
  bool leadNamed = false;
  for (const MonitorRun& run : others) {
    if (run.program == &p) {
      AddRun(s, sum, p, run.monitor, startedAt, now);
      leadNamed = true;
    }
  }
  if (!leadNamed) AddRun(s, sum, p, "", startedAt, now);
  for (const MonitorRun& run : others) {
    if (run.program && run.program != &p && !run.program->Ended)
      AddRun(s, sum, *run.program, run.monitor, run.startedAt, now);
  }
  SetCounts(s, sum);
  s.showPath = p.presentation.FilePath;
  s.showVersion = ShowVersion(p, cache);
  if (p.platform.system) s.programBytes = p.platform.system->ProgramResidentBytes();
  if (p.platform.browsers) s.rendererBytes = p.platform.browsers->RendererResidentBytes();
  s.uptime = std::max<LocalTime>(0, now - startedAt);
  return s;
}

}  // namespace pav::fleet

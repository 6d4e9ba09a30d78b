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

HealthFacts FactsOf(const app::Program& p, const ShowStatus& status) {
  HealthFacts facts;
  const int visible = p.slots.VisibleSlot;
  facts.pageTime = p.slots.SlotTime[visible];
  facts.maxTime = p.presentation.MaxTime;
  facts.expectsSwitches = p.run.State == app::RunState::WAITTIME && !p.run.NavigationMode &&
                          facts.pageTime > 0 && status.pageCount > 0;
  facts.sinceSwitch = status.sinceSwitch;
  facts.pagesFailing = static_cast<int>(status.failing.size());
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

ShowStatus ReadShowStatus(app::Program& p, VersionCache& cache, LocalTime startedAt) {
  ShowStatus s;
  const LocalTime now = p.platform.clock->Now();
  const display::HealthCounters& c = p.health.counters;
  s.runState = std::string(app::RunStateName(p.run.State));
  s.navigationMode = p.run.NavigationMode;
  s.pageCount = display::PageCount(p.presentation);
  s.pageAddress = p.slots.SlotAddress[p.slots.VisibleSlot];
  s.pageNumber = ListedPageNumber(p.presentation, s.pageAddress);
  s.pagesShown = c.pagesShown;
  s.sinceSwitch = std::max<LocalTime>(0, now - (c.lastSwitchAt ? c.lastSwitchAt : startedAt));
  s.failedByKind = c.failedByKind;
  s.recoveredPages = c.recoveredPages;
  // Every renderer that went away, crashed or killed for a hung script or its memory,
  // loses the pages of its views: each loss is one restart.
  s.rendererRestarts = c.lostRenderers;
  s.hungRenderers = c.hungRenderers;
  for (const auto& [address, retry] : p.health.retries)
    s.failing.push_back({address, platform::DescribeLoadOutcome(retry.last), retry.failures});
  s.showPath = p.presentation.FilePath;
  s.showVersion = ShowVersion(p, cache);
  if (p.platform.system) s.programBytes = p.platform.system->ProgramResidentBytes();
  if (p.platform.browsers) s.rendererBytes = p.platform.browsers->RendererResidentBytes();
  s.uptime = std::max<LocalTime>(0, now - startedAt);
  s.health = DecideHealth(FactsOf(p, s));
  return s;
}

}  // namespace pav::fleet

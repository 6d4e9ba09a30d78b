#pragma once
// What monitoring reports of a running show, read from the program's state in one go: the
// page on show, the counters of the run engine, the show's version, memory and health.
// The metrics text and the status page are both made from it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "display/load_health.h"
#include "display/page_copies.h"
#include "fleet/health.h"
#include "platform/platform.h"

namespace pav::app {
struct Program;
}

namespace pav::fleet {

struct FailingPage {
  std::string address;
  std::string reason;  // "network", "HTTP 404", ...
  int failures = 0;
};

// One monitor's run, as the status page and the per-monitor families report it.
struct RunStatus {
  std::string monitor;  // the monitor's name ("primary" when the platform names none)
  Health health = Health::Ok;
  LocalTime sinceSwitch = 0;
  std::int64_t pagesShown = 0;
  std::string pageAddress;
};

// A run the status covers: the program's own (the lead, on the primary monitor) and one
// for each further monitor.
struct MonitorRun {
  std::string monitor;
  app::Program* program = nullptr;
  LocalTime startedAt = 0;  // its switches count from then (the lead's: the program's start)
};

// Everything but the page on show, the show and memory is over every monitor's run:
// counters summed, the longest time since a switch, the worst health; runs lists each.
struct ShowStatus {
  Health health = Health::Ok;
  std::string runState;  // "WAITTIME", ...
  bool navigationMode = false;
  std::int32_t pageNumber = 0;  // of the page on show in the list; 0 for another page
  std::int32_t pageCount = 0;
  std::string pageAddress;
  std::int64_t pagesShown = 0;
  LocalTime sinceSwitch = 0;  // since the last switch, or since the start before the first
  std::array<std::int64_t, display::kLoadFailureKinds> failedByKind{};
  std::int64_t recoveredPages = 0;
  std::int64_t rendererRestarts = 0;
  std::int64_t hungRenderers = 0;
  std::int64_t copiesShown = 0;    // pages shown from their last-good copy
  std::int64_t copiesSaved = 0;    // last-good copies written
  std::int64_t copiesDropped = 0;  // copies removed to keep the folder in its limit
  std::int64_t viewsRecycled = 0;  // views recycled against the program's memory ceiling
  std::vector<FailingPage> failing;
  std::vector<RunStatus> runs;
  std::string showPath;
  std::string showVersion;  // a web show's ETag, or the digest of the file's content
  std::int64_t programBytes = 0;
  std::int64_t rendererBytes = 0;
  LocalTime uptime = 0;
};

// Where the digest of the show file was last worked out: read again only when the file
// changes.
struct VersionCache {
  std::string path;
  platform::FileStamp stamp;
  std::string digest;
};

// "network", "http", "certificate", "refused", "empty", "timeout", "unresponsive": the
// kind label of a failed load; empty for None.
std::string_view FailureKindName(platform::LoadFailure failure);

// The version of the show: what its fetcher recorded (a web show's ETag), else the SHA-256
// of the local file; empty when there is no file to read.
std::string ShowVersion(app::Program& p, VersionCache& cache);

// Counters of runs added up. Those of runs that have ended (their monitor unplugged) are
// kept in the sums, so that a counter over every monitor never goes down.
struct RunCounters {
  display::HealthCounters health;
  display::CopyCounters copies;
};
void AddEndedRun(RunCounters& into, const app::Program& p);

// The runs on the monitors now (the lead among them, by its monitor's name; none with one
// monitor) and what the ended ones counted.
struct RunsOnMonitors {
  std::vector<MonitorRun> runs;
  RunCounters ended;
};

// p: the lead. The page on show, the show and memory are the lead's.
ShowStatus ReadShowStatus(app::Program& p, VersionCache& cache, LocalTime startedAt,
                          const RunsOnMonitors& monitors = {});

// The worse of two health states (stalled over degraded over ok).
Health Worse(Health a, Health b);

}  // namespace pav::fleet

#pragma once
// Where the running show comes from and how its changes are followed: the file on disk
// (watched, read again in full when it changes) or a web address (fetched into a verified
// local copy and polled).

#include <cstdint>
#include <optional>
#include <string>

#include "document/web_show.h"
#include "platform/platform.h"

namespace pav::app {

struct LiveReload {
  std::string watched;                       // the file the watch is on; empty: none
  std::optional<platform::FileStamp> known;  // the version loaded, saved or refused last
  bool missingSaid = false;                  // the file's absence was logged
  // A change came while the configuration dialog had edits of its own: it is read again
  // once the dialog has no edits (closed without saving, or saved over it).
  bool heldForDialog = false;
};

struct WebShowCounters {
  std::int64_t requests = 0;
  std::int64_t unchanged = 0;  // answered 304, or the same bytes again
  std::int64_t changes = 0;    // a new version switched to
  std::int64_t refusals = 0;   // failures and bad answers
  std::int64_t parses = 0;     // new versions read in full
  bool operator==(const WebShowCounters&) const = default;
};

struct WebShow {
  bool active = false;
  document::ShowAddress address;
  document::CopyPaths paths;
  document::CopyRecord record;  // of the local copy held; empty when none
  platform::Timers::TimerId pollTimer = 0;
  bool polling = false;
  bool inFlight = false;
  LocalTime inFlightSince = 0;
  std::string lastRefusal;  // for the log and the status
  WebShowCounters counters;
};

}  // namespace pav::app

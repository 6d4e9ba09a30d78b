#pragma once
// Monitoring of a running show: the status address (metrics for Prometheus, a status page
// for people, a thumbnail of the screen) and the metrics file for node_exporter's textfile
// collector. Both are off unless an administrator names them in the settings store.

#include <functional>
#include <optional>
#include <string>

#include "fleet/show_status.h"
#include "platform/platform.h"
#include "settings/listen_address.h"
#include "settings/settings_store.h"

namespace pav::app {
struct Program;
}

namespace pav::fleet {

// Read from the user and machine keys only: a presentation file, a document that may come
// from anyone, must not open a port or name the token.
struct MonitoringSettings {
  std::string address;  // "MetricsAddress": "9464", "127.0.0.1:9464", "0.0.0.0:9464", "[::1]:9464"
  std::string file;     // "MetricsFile": a .prom file for the textfile collector
  std::string tokenFile;  // "MetricsTokenFile": the token that opens the thumbnail to others
};
MonitoringSettings ReadMonitoringSettings(const settings::StoreContext& ctx);

// The metrics file is written this often.
constexpr int kMetricsFileIntervalMs = 15000;
// Longest side of the thumbnail, in pixels.
constexpr int kThumbnailWidth = 640;
// A thumbnail is taken at most this often; requests in between get the last one, so a
// client that asks without pause cannot keep the main loop busy grabbing the screen.
constexpr LocalTime kThumbnailSeconds = 5;
// A token shorter than this opens nothing.
constexpr std::size_t kShortestToken = 16;

struct Monitor {
  LocalTime startedAt = 0;
  MonitoringSettings settings;
  std::optional<settings::ListenAddress> listening;
  std::string token;  // never logged
  VersionCache version;
  Bytes thumbnail;  // the last one taken; empty before the first
  LocalTime thumbnailAt = 0;
  platform::Timers::TimerId fileTimer = 0;
  bool fileFailing = false;  // the last write failed (said once until one works again)
  // The runs on further monitors, and the lead's monitor by name; unset with one monitor.
  std::function<RunsOnMonitors()> monitorRuns;
};

// The status of the lead and of every monitor's run.
ShowStatus ReadStatus(app::Program& p, Monitor& m);

// A run that plays a presentation (not the preview, the settings dialog or the password).
bool PlaysAShow(const app::Program& p);
// Reads the settings, listens on the status address and starts writing the metrics file,
// for a run that plays a show.
void StartMonitoring(app::Program& p, Monitor& m);
void StopMonitoring(app::Program& p, Monitor& m);

platform::HttpAnswer AnswerStatusRequest(app::Program& p, Monitor& m,
                                         const platform::HttpRequest& request);
// Replaces the metrics file in one step (a reader never sees half of it); false when it
// could not be written.
bool WriteMetricsFile(app::Program& p, Monitor& m);

// The token file's text, trimmed; empty (with the reason) when the file cannot open the
// thumbnail: missing, readable by others than its owner, or too short.
std::string ReadToken(platform::FileSystem& files, const std::string& path, std::string& reason);
// Whether the Authorization header carries the token ("Bearer TOKEN"), compared in
// constant time.
bool CarriesToken(const std::string& authorization, const std::string& token);

}  // namespace pav::fleet

#pragma once
// The presentation on every monitor: beside the lead run (the program's own, on the
// primary monitor, with the tool bars, the keys, Quit and the dialogs) one run per further
// monitor, each with its own views and slots, playing the same show some pages later,
// inside a black window over its monitor. Monitors plugged in or out add or end runs.

#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "fleet/show_status.h"
#include "platform/qt/monitor_windows.h"
#include "platform/qt/qt_platform.h"

namespace pav::programs {

class MonitorRuns {
 public:
  // lead: the running program; platform: the services it was given. argumentText: the
  // start's own ("/s", a presentation file or nothing).
  MonitorRuns(platform::qt::QtPlatform& backend, platform::Platform& platform, app::Program& lead,
              std::string argumentText);
  ~MonitorRuns();
  MonitorRuns(const MonitorRuns&) = delete;
  MonitorRuns& operator=(const MonitorRuns&) = delete;

  // Runs for the monitors there are now; called again by every change of the monitors.
  void Update();
  // For monitoring: the lead on its monitor, then every further run that plays.
  fleet::RunsOnMonitors Runs() const;

 private:
  struct Run;
  void Add(const platform::MonitorArea& monitor, int offset);
  void End(Run& run);

  platform::qt::QtPlatform& backend_;
  platform::Platform& platform_;
  app::Program& lead_;
  std::string argumentText_;
  std::string leadMonitor_;  // the monitor the lead covers; empty when none is known
  fleet::RunCounters ended_;
  platform::qt::MonitorWatch watch_;
  std::vector<std::unique_ptr<Run>> runs_;
};

}  // namespace pav::programs

#pragma once
// A presentation on every monitor: which monitors get a run of their own, which run leads
// (the tool bars, the keys, Quit and the dialogs are its), and what changes when monitors
// come and go.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/monitor_area.h"

namespace pav::session {

// The monitors to cover, the lead first. A monitor whose area holds another's is left out
// (RandR lists the whole output beside the virtual monitors it was split into), as is a
// second monitor of the same area and one of no area. The primary leads; when it was left
// out, the remaining one nearest the top left does. The others follow from left to right,
// then top to bottom.
std::vector<platform::MonitorArea> MonitorsToCover(const std::vector<platform::MonitorArea>& all);

struct RunChanges {
  std::vector<std::string> remove;           // runs whose monitor is gone or now leads
  std::vector<platform::MonitorArea> add;    // monitors without a run
  std::vector<platform::MonitorArea> moved;  // monitors whose run must take a new area
};

// running: the monitors that have a run besides the lead's, as they were given to it.
// cover: MonitorsToCover's answer; its first entry is the lead's and never gets one.
RunChanges ChangeRuns(const std::vector<platform::MonitorArea>& running,
                      const std::vector<platform::MonitorArea>& cover);

// The show named for a monitor in the MonitorShows setting ("NAME=FILE;NAME=FILE", names
// matched exactly, blanks around entries ignored); empty when it names none.
std::string ShowForMonitor(const std::string& monitorShows, const std::string& monitor);

// The page a run starts at: offset pages after first, around a show of pageCount pages.
// Runs that play the same show so show different pages side by side.
std::int32_t OffsetPage(std::int32_t first, int offset, std::int32_t pageCount);

}  // namespace pav::session

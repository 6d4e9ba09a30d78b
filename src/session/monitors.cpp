#include "session/monitors.h"

#include <algorithm>

namespace pav::session {

namespace {

using platform::MonitorArea;

bool Holds(const Rect& outer, const Rect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

bool Empty(const Rect& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

bool Before(const MonitorArea& a, const MonitorArea& b) {
  if (a.area.left != b.area.left) return a.area.left < b.area.left;
  return a.area.top < b.area.top;
}

const MonitorArea* Find(const std::vector<MonitorArea>& list, const std::string& name) {
  for (const MonitorArea& m : list)
    if (m.name == name) return &m;
  return nullptr;
}

}  // namespace

std::vector<MonitorArea> MonitorsToCover(const std::vector<MonitorArea>& all) {
  std::vector<MonitorArea> kept;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const MonitorArea& m = all[i];
    if (Empty(m.area)) continue;
    bool dropped = false;
    for (std::size_t j = 0; j < all.size() && !dropped; ++j) {
      if (i == j || Empty(all[j].area) || !Holds(m.area, all[j].area)) continue;
      // Of two monitors of one area the first listed stays.
      dropped = m.area != all[j].area || j < i;
    }
    if (!dropped) kept.push_back(m);
  }
  std::sort(kept.begin(), kept.end(), Before);
  auto lead =
      std::find_if(kept.begin(), kept.end(), [](const MonitorArea& m) { return m.primary; });
  if (lead != kept.end()) std::rotate(kept.begin(), lead, lead + 1);
  return kept;
}

RunChanges ChangeRuns(const std::vector<MonitorArea>& running,
                      const std::vector<MonitorArea>& cover) {
  RunChanges changes;
  const std::vector<MonitorArea> others =
      cover.empty() ? cover : std::vector<MonitorArea>(cover.begin() + 1, cover.end());
  for (const MonitorArea& run : running) {
    const MonitorArea* now = Find(others, run.name);
    if (!now)
      changes.remove.push_back(run.name);
    else if (now->area != run.area)
      changes.moved.push_back(*now);
  }
  for (const MonitorArea& m : others)
    if (!Find(running, m.name)) changes.add.push_back(m);
  return changes;
}

std::string ShowForMonitor(const std::string& monitorShows, const std::string& monitor) {
  auto trimmed = [](const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
  };
  std::size_t start = 0;
  while (start <= monitorShows.size()) {
    std::size_t end = monitorShows.find(';', start);
    if (end == std::string::npos) end = monitorShows.size();
    const std::string entry = monitorShows.substr(start, end - start);
    const std::size_t equals = entry.find('=');
    if (equals != std::string::npos && trimmed(entry.substr(0, equals)) == monitor)
      return trimmed(entry.substr(equals + 1));
    start = end + 1;
  }
  return {};
}

std::int32_t OffsetPage(std::int32_t first, int offset, std::int32_t pageCount) {
  if (pageCount <= 0) return first;
  const std::int32_t start = std::clamp(first, 1, pageCount) - 1;
  return (start + offset % pageCount + pageCount) % pageCount + 1;
}

}  // namespace pav::session

#pragma once
// A monitor of the display as the window system reports it: its name, its area in screen
// pixels and whether it is the primary one.

#include <string>

#include "platform/platform.h"

namespace pav::platform {

struct MonitorArea {
  std::string name;
  Rect area;  // pixels; right and bottom are exclusive
  bool primary = false;
  bool operator==(const MonitorArea&) const = default;
};

}  // namespace pav::platform

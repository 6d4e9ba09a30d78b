#pragma once
// Another process's X window, read from the X server (Qt reports a foreign window as 0 x 0).

#include <cstdint>
#include <optional>

#include "platform/platform.h"

namespace pav::platform::qt {

// The window's size in pixels; none when it does not exist or there is no X server.
std::optional<Point> ForeignWindowSize(std::int64_t window);
// The root window of the X screen the program runs on; 0 without an X server.
std::int64_t RootWindowId();

}  // namespace pav::platform::qt

#pragma once
// The XDG autostart entry that starts the idle watcher at each login while this program is
// the session's active screen saver, and the registration that writes or removes it.

#include <optional>
#include <string>

#include "platform/platform.h"

namespace pav::session {

inline constexpr const char* kAutostartFileName = "pavorel-watch-idle.desktop";

// The entry's text; none when the path cannot be written into an Exec line (a line break).
std::optional<std::string> AutostartEntry(const std::string& programPath);

// The Exec line's quoting of one argument, as the desktop entry format asks (inside double
// quotes: \", \`, \$ and \\; then the string escape of the backslash; % doubled).
std::string ExecArgument(const std::string& argument);

// Brings the session in line with the stored settings after a save: while the program is
// the registered, active saver the entry is written (atomically) and a watcher started
// when none runs; otherwise the entry is removed and a running watcher stopped. Failures
// are logged with what was done instead; false when the entry could not be made right.
bool ApplySaverRegistration(platform::Platform& p, const std::string& programPath);

}  // namespace pav::session

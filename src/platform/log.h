#pragma once
// The program's event log: one line per event an administrator looks for, on stderr, so
// that the journal holds it when the program runs as a service. Any layer may call it.
//
//   platform::Log(platform::LogLevel::Warning, "page failed", "slot 2 " + address);
//
// prints "pavorel: warning: page failed: slot 2 https://example.org/". The event is a
// short fixed phrase ("start", "page shown", "page failed", "navigation refused",
// "renderer lost", "renderer recovered", "quit", "reboot requested", ...): scripts and
// journal queries match on it, so keep it stable; what varies goes in the detail.

#include <functional>
#include <string>
#include <string_view>

namespace pav::platform {

// In falling order of urgency; a line is written when its level is at most the threshold.
// Error: something failed and nothing stands in for it. Warning: it failed and the
// program does something else instead (says what). Notice: the user should hear of it.
// Info: the events of a normal run (start, page shown, quit). Debug: detail for --verbose.
enum class LogLevel { Error, Warning, Notice, Info, Debug };

// "error", "warning", "notice", "info", "debug".
std::string_view LogLevelName(LogLevel level);

// The line as written, without the line break: "pavorel: <level>: <event>[: <detail>]".
// Line breaks inside the detail become spaces, so one event stays one line.
std::string FormatLogLine(LogLevel level, std::string_view event, std::string_view detail);

void Log(LogLevel level, std::string_view event, std::string_view detail = {});

// The most detailed level written. Notice by default, so a desktop start stays quiet but
// for what its user must hear of; Info when stderr is the journal (a start under the
// service manager); --verbose raises it to Debug.
void SetLogThreshold(LogLevel threshold);
LogLevel LogThreshold();
inline bool LogWanted(LogLevel level) {
  return static_cast<int>(level) <= static_cast<int>(LogThreshold());
}

// Where lines go instead of stderr (tests); an empty function restores stderr. The sink
// gets every line that passes the threshold.
using LogSink = std::function<void(LogLevel level, const std::string& line)>;
void SetLogSink(LogSink sink);

}  // namespace pav::platform

#include "platform/log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace pav::platform {

namespace {

// JOURNAL_STREAM names the device and inode of the stream the service manager connected;
// it is inherited, so it counts only while stderr is still that stream.
bool StderrIsJournal() {
  const char* stream = std::getenv("JOURNAL_STREAM");
  if (!stream) return false;
  unsigned long long device = 0, inode = 0;
  if (std::sscanf(stream, "%llu:%llu", &device, &inode) != 2) return false;
  struct stat info {};
  return fstat(STDERR_FILENO, &info) == 0 && info.st_dev == device && info.st_ino == inode;
}

struct LogState {
  std::mutex lock;
  LogSink sink;
  bool journal = StderrIsJournal();
  LogLevel threshold = journal ? LogLevel::Info : LogLevel::Notice;
};

LogState& State() {
  static LogState state;
  return state;
}

int SyslogPriority(LogLevel level) {
  switch (level) {
    case LogLevel::Error:
      return 3;
    case LogLevel::Warning:
      return 4;
    case LogLevel::Notice:
      return 5;
    case LogLevel::Info:
      return 6;
    case LogLevel::Debug:
      return 7;
  }
  return 6;
}

void AppendOneLine(std::string& line, std::string_view text) {
  for (char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Error:
      return "error";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Notice:
      return "notice";
    case LogLevel::Info:
      return "info";
    case LogLevel::Debug:
      return "debug";
  }
  return "info";
}

std::string FormatLogLine(LogLevel level, std::string_view event, std::string_view detail) {
  std::string line = "pavorel: ";
  line += LogLevelName(level);
  line += ": ";
  AppendOneLine(line, event);
  if (!detail.empty()) {
    line += ": ";
    AppendOneLine(line, detail);
  }
  return line;
}

void Log(LogLevel level, std::string_view event, std::string_view detail) {
  if (!LogWanted(level)) return;
  const std::string line = FormatLogLine(level, event, detail);
  LogState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  if (state.sink) {
    state.sink(level, line);
    return;
  }
  // The journal reads the "<N>" prefix as the line's priority.
  if (state.journal)
    std::fprintf(stderr, "<%d>%s\n", SyslogPriority(level), line.c_str());
  else
    std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

void SetLogThreshold(LogLevel threshold) {
  LogState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  state.threshold = threshold;
}

LogLevel LogThreshold() {
  LogState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  return state.threshold;
}

void SetLogSink(LogSink sink) {
  LogState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  state.sink = std::move(sink);
}

}  // namespace pav::platform

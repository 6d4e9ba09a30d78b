#pragma once
// Collects the program's log lines for the length of a test, at the given threshold,
// and restores stderr and the previous threshold afterwards.

#include <string>
#include <vector>

#include "platform/log.h"

namespace pav::test {

class LogCapture {
 public:
  explicit LogCapture(platform::LogLevel threshold = platform::LogLevel::Debug)
      : previous_(platform::LogThreshold()) {
    platform::SetLogThreshold(threshold);
    platform::SetLogSink(
        [this](platform::LogLevel, const std::string& line) { lines.push_back(line); });
  }
  ~LogCapture() {
    platform::SetLogSink({});
    platform::SetLogThreshold(previous_);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // True when some line contains text.
  bool Has(const std::string& text) const {
    for (const auto& line : lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> lines;

 private:
  platform::LogLevel previous_;
};

}  // namespace pav::test

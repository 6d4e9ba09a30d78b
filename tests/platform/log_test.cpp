#include "platform/log.h"

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace pav::platform {
namespace {

TEST(Log, LinesNameTheLevelTheEventAndTheDetailOnOneLine) {
  struct Case {
    LogLevel level;
    std::string event, detail, line;
  };
  const std::vector<Case> cases = {
      {LogLevel::Error, "store unreadable", "settings.db: locked",
       "pavorel: error: store unreadable: settings.db: locked"},
      {LogLevel::Warning, "page failed", "slot 2 https://a.example/",
       "pavorel: warning: page failed: slot 2 https://a.example/"},
      {LogLevel::Notice, "quit", "", "pavorel: notice: quit"},
      {LogLevel::Info, "start", "/s", "pavorel: info: start: /s"},
      {LogLevel::Debug, "idle", "5 s\nnext\r", "pavorel: debug: idle: 5 s next "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatLogLine(c.level, c.event, c.detail), c.line) << c.line;
}

TEST(Log, TheThresholdKeepsOutTheDetailedLevels) {
  test::LogCapture log(LogLevel::Warning);
  Log(LogLevel::Debug, "idle");
  Log(LogLevel::Info, "start");
  Log(LogLevel::Notice, "quit");
  Log(LogLevel::Warning, "page failed", "x");
  Log(LogLevel::Error, "store unreadable");
  EXPECT_EQ(log.lines, (std::vector<std::string>{"pavorel: warning: page failed: x",
                                                 "pavorel: error: store unreadable"}));
  SetLogThreshold(LogLevel::Debug);
  Log(LogLevel::Debug, "idle");
  EXPECT_TRUE(log.Has("pavorel: debug: idle"));
}

}  // namespace
}  // namespace pav::platform

#include "session/idle_watcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include "session_fixture.h"
#include "support/log_capture.h"

namespace pav::session {
namespace {

using platform::LockWay;
using platform::LogindInhibitor;
using platform::sim::SimSession;
using test::kProgramPath;
using test::LogCapture;
using test::SessionFixture;

TEST(IdleWatcher, StartsARunWhenIdleNoneWhileOneIsOnScreenAndWaitsAgainAfterIt) {
  SessionFixture f;
  f.Register(5);
  IdleWatcher watcher(f.sim.Get(), kProgramPath);
  ASSERT_TRUE(watcher.Start());
  EXPECT_TRUE(f.session.serverSaverTaken) << "the server never blanks over the show";
  EXPECT_EQ(f.session.armedSeconds, 5);
  f.session.ReachIdle();
  EXPECT_EQ(watcher.State(), WatcherState::Running);
  EXPECT_EQ(f.session.runs, 1);
  // An alarm while the run plays (a delay shorter than the run) starts nothing.
  f.session.armedSeconds = 5;
  f.session.ReachIdle();
  EXPECT_EQ(f.session.runs, 1);
  f.session.EndRun();
  EXPECT_EQ(watcher.State(), WatcherState::Waiting);
  EXPECT_EQ(f.session.armedSeconds, 5) << "re-armed for the next idle period";
  f.session.ReachIdle();
  EXPECT_EQ(f.session.runs, 2);
  watcher.Stop();
  EXPECT_FALSE(f.session.serverSaverTaken) << "the server's own saver is given back";
  EXPECT_TRUE(watcher.Done());
}

struct HoldRow {
  const char* name;
  std::function<void(SimSession&)> arrange;
  bool heldBack;
  std::string logged;  // part of the log line, when held back
};

void PrintTo(const HoldRow& row, std::ostream* os) {
  *os << row.name;
}

class StayAwake : public ::testing::TestWithParam<HoldRow> {};

TEST_P(StayAwake, AnIdleStartIsHeldBackOnlyWhileSomethingAsksTheSessionToStayAwake) {
  const HoldRow& row = GetParam();
  LogCapture log(platform::LogLevel::Info);
  SessionFixture f;
  f.Register(60);
  row.arrange(f.session);
  IdleWatcher watcher(f.sim.Get(), kProgramPath);
  ASSERT_TRUE(watcher.Start());
  f.session.ReachIdle();
  EXPECT_EQ(watcher.State(), row.heldBack ? WatcherState::HeldBack : WatcherState::Running);
  EXPECT_EQ(f.session.runs, row.heldBack ? 0 : 1);
  if (row.heldBack) {
    EXPECT_TRUE(log.Has("idle start held back: " + row.logged));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inhibitors, StayAwake,
    ::testing::Values(
        HoldRow{"nothing", [](SimSession&) {}, false, ""},
        HoldRow{"no logind at all", [](SimSession& s) { s.logind.reset(); }, false, ""},
        HoldRow{"logind idle block",
                [](SimSession& s) {
                  s.logind = {{"sleep:idle", "mpv", "playing a film", "block"}};
                },
                true, "logind idle lock held by mpv (playing a film)"},
        HoldRow{"logind idle delay lock",
                [](SimSession& s) {
                  s.logind = {{"idle", "x", "y", "delay"}};
                },
                false, ""},
        HoldRow{"logind sleep only",
                [](SimSession& s) {
                  s.logind = {{"sleep:shutdown", "x", "y", "block"}};
                },
                false, ""},
        HoldRow{"logind idler is no idle",
                [](SimSession& s) {
                  s.logind = {{"idler:sleep", "x", "y", "block"}};
                },
                false, ""},
        HoldRow{"screen saver inhibitor",
                [](SimSession& s) { s.screenSaverInhibitor = "firefox (video)"; }, true,
                "screen saver inhibited by firefox (video)"},
        HoldRow{"full-screen window", [](SimSession& s) { s.fullScreenWindow = "Film"; }, true,
                "full-screen window \"Film\""}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& c : name)
        if (c == ' ' || c == '-') c = '_';
      return name;
    });

TEST(IdleWatcher, AHeldBackStartAsksAgainWhileIdleAndWaitsAfreshAfterInput) {
  SessionFixture f;
  f.Register(60);
  f.session.screenSaverInhibitor = "player";
  IdleWatcher watcher(f.sim.Get(), kProgramPath);
  ASSERT_TRUE(watcher.Start());
  f.session.ReachIdle();
  ASSERT_EQ(watcher.State(), WatcherState::HeldBack);
  f.sim.FastForward(IdleWatcher::kRecheckMs);
  EXPECT_EQ(watcher.State(), WatcherState::HeldBack) << "still inhibited";
  f.session.screenSaverInhibitor.clear();
  f.sim.FastForward(IdleWatcher::kRecheckMs);
  EXPECT_EQ(watcher.State(), WatcherState::Running) << "released while the session is idle";
  EXPECT_EQ(f.sim.clock.TimerCount(), 0u) << "no timer runs while the show plays";

  f.session.EndRun();
  f.session.screenSaverInhibitor = "player";
  f.session.ReachIdle();
  ASSERT_EQ(watcher.State(), WatcherState::HeldBack);
  f.session.idleMs = 100;  // someone touched the keyboard
  f.sim.FastForward(IdleWatcher::kRecheckMs);
  EXPECT_EQ(watcher.State(), WatcherState::Waiting);
  EXPECT_EQ(f.session.armedSeconds, 60);
  EXPECT_EQ(f.sim.clock.TimerCount(), 0u) << "waiting is left to the X server's alarm";
}

TEST(IdleWatcher, StartsOnlyAsTheOneActiveRegisteredSaverOfTheDisplay) {
  struct Case {
    const char* name;
    std::function<void(SessionFixture&)> arrange;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"another watcher", [](SessionFixture& f) { f.session.otherWatcher = true; },
       "idle watcher already running"},
      {"no idle counter", [](SessionFixture& f) { f.session.idleCounter = false; },
       "idle watcher cannot watch: the X server has no IDLETIME counter"},
      {"inactive", [](SessionFixture& f) { f.SetDesktop("ScreenSaveActive", "0"); },
       "idle watcher not needed"},
      {"another saver", [](SessionFixture& f) { f.Register(5, "/usr/bin/other-saver"); },
       "idle watcher not needed"},
      {"no delay", [](SessionFixture& f) { f.SetDesktop("ScreenSaveTimeOut", "0"); },
       "idle watcher not needed"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    SessionFixture f;
    f.Register(5);
    c.arrange(f);
    IdleWatcher watcher(f.sim.Get(), kProgramPath);
    EXPECT_FALSE(watcher.Start()) << c.name;
    EXPECT_TRUE(watcher.Done()) << c.name;
    EXPECT_FALSE(f.session.serverSaverTaken) << c.name;
    EXPECT_FALSE(f.session.armedSeconds) << c.name;
    EXPECT_EQ(watcher.Failed(), std::string(c.name) == "no idle counter") << c.name;
    EXPECT_TRUE(log.Has(c.logged)) << c.name;
  }
}

TEST(IdleWatcher, SettingsChangedElsewhereTakeEffectWithoutARestart) {
  SessionFixture f;
  f.Register(300);
  IdleWatcher watcher(f.sim.Get(), kProgramPath);
  bool ended = false;
  watcher.onEnded = [&] { ended = true; };
  ASSERT_TRUE(watcher.Start());
  f.SetDesktop("ScreenSaveTimeOut", "5");
  f.session.onSettingsChanged();
  EXPECT_EQ(f.session.armedSeconds, 5);

  // A longer delay set after the alarm was armed: the alarm at the old delay only re-arms.
  f.SetDesktop("ScreenSaveTimeOut", "600");
  f.session.ReachIdle();
  EXPECT_EQ(f.session.runs, 0);
  EXPECT_EQ(f.session.armedSeconds, 600);

  f.SetDesktop("ScreenSaveActive", "0");
  f.session.onSettingsChanged();
  EXPECT_TRUE(watcher.Done()) << "switched off: the watcher ends";
  EXPECT_TRUE(ended) << "and says so, so that its process can end";
  EXPECT_FALSE(f.session.serverSaverTaken);
}

TEST(IdleWatcher, AnotherSaverRegisteredDuringARunEndsTheWatcherWhenTheRunEnds) {
  SessionFixture f;
  f.Register(5);
  IdleWatcher watcher(f.sim.Get(), kProgramPath);
  ASSERT_TRUE(watcher.Start());
  f.session.ReachIdle();
  f.Register(5, "/usr/bin/other-saver");
  f.session.onSettingsChanged();
  EXPECT_TRUE(watcher.Done());
  EXPECT_FALSE(f.session.serverSaverTaken);
}

TEST(IdleWatcher, ARunThatCannotStartWaitsForTheNextIdlePeriod) {
  LogCapture log;
  SessionFixture f;
  f.Register(5);
  f.session.runStarts = false;
  IdleWatcher watcher(f.sim.Get(), kProgramPath);
  ASSERT_TRUE(watcher.Start());
  f.session.ReachIdle();
  EXPECT_EQ(watcher.State(), WatcherState::Waiting);
  EXPECT_EQ(f.session.armedSeconds, 5);
  EXPECT_TRUE(log.Has("pavorel: error: saver run not started"));
}

TEST(IdleWatcher, EndsAsAFailureWhenItsDisplayIsGoneWhateverItWasDoing) {
  const std::vector<std::pair<const char*, WatcherState>> cases = {
      {"waiting", WatcherState::Waiting},
      {"held back", WatcherState::HeldBack},
      {"running", WatcherState::Running}};
  for (const auto& [name, state] : cases) {
    LogCapture log;
    SessionFixture f;
    f.Register(5);
    if (state == WatcherState::HeldBack) f.session.fullScreenWindow = "Film";
    IdleWatcher watcher(f.sim.Get(), kProgramPath);
    int ended = 0;
    watcher.onEnded = [&] { ++ended; };
    ASSERT_TRUE(watcher.Start()) << name;
    if (state != WatcherState::Waiting) f.session.ReachIdle();
    ASSERT_EQ(watcher.State(), state) << name;
    f.session.LoseDisplay();
    EXPECT_TRUE(watcher.Done()) << name;
    EXPECT_TRUE(watcher.Failed()) << name << ": the process ends with an error";
    EXPECT_EQ(ended, 1) << name;
    EXPECT_EQ(f.sim.clock.TimerCount(), 0u) << name << ": no recheck left to run";
    EXPECT_TRUE(log.Has("idle watcher cannot watch: the connection to the X display was lost"))
        << name;
    f.session.LoseDisplay();
    EXPECT_EQ(ended, 1) << name << ": said once";
  }
}

TEST(IdleWatcher, TheSessionIsLockedAsTheRunEndsThroughTheFirstWayThatWorks) {
  struct Case {
    const char* name;
    std::string usePassword;
    std::vector<LockWay> ways;
    std::vector<std::string> calls;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"off", "0", {LockWay::Logind}, {}, ""},
      {"logind",
       "1",
       {LockWay::Logind, LockWay::XdgScreensaver},
       {"Lock logind"},
       "session locked: loginctl lock-session"},
      {"xdg only",
       "1",
       {LockWay::XdgScreensaver},
       {"Lock logind failed", "Lock screensaver-service failed", "Lock xdg-screensaver"},
       "session locked: xdg-screensaver lock"},
      {"none",
       "1",
       {},
       {"Lock logind failed", "Lock screensaver-service failed", "Lock xdg-screensaver failed"},
       "pavorel: error: session not locked"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    SessionFixture f;
    f.Register(5);
    f.SetDesktop("ScreenSaveUsePassword", c.usePassword);
    f.session.lockWays = c.ways;
    IdleWatcher watcher(f.sim.Get(), kProgramPath);
    ASSERT_TRUE(watcher.Start()) << c.name;
    f.session.ReachIdle();
    f.session.log.clear();
    f.session.EndRun();
    std::vector<std::string> locks;
    for (const auto& line : f.session.log)
      if (line.rfind("Lock", 0) == 0) locks.push_back(line);
    EXPECT_EQ(locks, c.calls) << c.name;
    if (!c.logged.empty()) {
      EXPECT_TRUE(log.Has(c.logged)) << c.name;
    }
    EXPECT_EQ(f.session.armedSeconds, 5) << c.name;
  }
}

}  // namespace
}  // namespace pav::session

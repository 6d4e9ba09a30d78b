/*
 * Checks what the run reports to the service manager: one READY=1 when the first page is really on
 * show, and WATCHDOG=1 at a steady pace set by the watchdog timeout. The pings are counted in
 * beats of the main timer, so they stop when that timer stops.
 */
#include "app/service_notice.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/run_states.h"
#include "support/run_harness.h"

namespace pav::app {
namespace {

using test::RunHarness;

long Count(const std::vector<std::string>& log, const std::string& line) {
  return std::count(log.begin(), log.end(), line);
}

TEST(ServiceNotice, ReadyOnceWhenTheFirstFrameIsAtTheFrontNotBefore) {
  RunHarness h;
  // The intro page never completes at first: the run is not ready while nothing is on show.
  h.sim.browsers.autoComplete = false;
  h.Start(h.WritePresentation({{"http://one.test/", 5}}));
  h.Ticks(10);
  EXPECT_EQ(Count(h.sim.serviceManager.log, "READY=1"), 0) << h.Explain();
  for (int i = 0; i < 3; ++i) {
    // Completes by hand the load of each control that has an address, since automatic completion
    // is off.
    platform::sim::SimBrowser* b = h.sim.browsers.Control(i);
    if (b && !b->LocationURL().empty()) b->RaiseDocumentComplete(b->LocationURL(), true);
  }
  h.Ticks(2);
  EXPECT_EQ(h.sim.serviceManager.log, (std::vector<std::string>{"READY=1"})) << h.Explain();
  h.Seconds(20);
  EXPECT_EQ(Count(h.sim.serviceManager.log, "READY=1"), 1) << "said once";
  EXPECT_EQ(Count(h.sim.serviceManager.log, "WATCHDOG=1"), 0) << "no watchdog asked for";
}

TEST(ServiceNotice, TheWatchdogHearsFromTheMainTimerTwiceWithinItsTimeout) {
  struct Case {
    std::int64_t timeoutMs;
    long pingsIn10s;
  };
  // A beat is 200 ms, and the pings come every half timeout, rounded down to whole beats but at
  // least one. 4000 gives 10 beats, so 5 pings; 1000 gives 2 beats, so 25; 100 gives one per beat,
  // so 50; 30000 first pings after 15 seconds.
  for (const Case c : {Case{30000, 0}, Case{4000, 5}, Case{1000, 25}, Case{100, 50}}) {
    RunHarness h;
    h.sim.serviceManager.watchdogTimeoutMs = c.timeoutMs;
    h.Start(h.WritePresentation({{"http://one.test/", 5}}));
    h.sim.serviceManager.log.clear();
    h.Seconds(10);
    EXPECT_EQ(Count(h.sim.serviceManager.log, "WATCHDOG=1"), c.pingsIn10s) << c.timeoutMs;
  }
}

TEST(ServiceNotice, ATickStandingForBeatsLeftOutCountsThemAll) {
  RunHarness h;
  h.sim.serviceManager.watchdogTimeoutMs = 4000;  // a ping every ten beats
  h.Start(h.WritePresentation({{"http://one.test/", 5}}));
  h.sim.clock.StopTimer(h.program.frmMain.MainTimer);
  h.sim.serviceManager.log.clear();
  // Ten ticks of 5 beats are 50 beats, hence 5 pings. Counting ticks instead would give one.
  for (int tick = 0; tick < 10; ++tick) MainTimerTick(h.program, 5);  // ten seconds at rest
  EXPECT_EQ(Count(h.sim.serviceManager.log, "WATCHDOG=1"), 5);
}

TEST(ServiceNotice, AStoppedMainTimerStopsThePings) {
  RunHarness h;
  h.sim.serviceManager.watchdogTimeoutMs = 1000;
  h.Start(h.WritePresentation({{"http://one.test/", 5}}));
  h.Seconds(2);
  ASSERT_GT(Count(h.sim.serviceManager.log, "WATCHDOG=1"), 0);
  // The loop no longer runs the timer (as when it hangs): no more pings, so the watchdog fires.
  h.sim.clock.StopTimer(h.program.frmMain.MainTimer);
  h.sim.serviceManager.log.clear();
  h.Seconds(5);
  EXPECT_TRUE(h.sim.serviceManager.log.empty());
}

}  // namespace
}  // namespace pav::app

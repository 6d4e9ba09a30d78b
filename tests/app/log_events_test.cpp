// The events an administrator looks for in the log of an unattended screen.
#include <gtest/gtest.h>

#include "platform/sim/sim_platform.h"
#include "support/log_capture.h"
#include "support/run_harness.h"

namespace pav::app {
namespace {

using test::LogCapture;
using test::RunHarness;

TEST(LogEvents, TheStartEachPageShownTheRestartAndTheQuitAreLogged) {
  using platform::sim::LocalTimeOf;
  LogCapture log(platform::LogLevel::Info);
  RunHarness h;
  h.sim.clock.Set(LocalTimeOf(2024, 1, 15, 1, 55));
  h.SetMachineValue("SOFTWARE\\Merovane\\Pavorel", "AutoReboot", "Yes");
  h.SetMachineValue("SOFTWARE\\Merovane\\Pavorel", "RebootTime", "02:00");
  const std::string show = h.WritePresentation({{"http://one.test/", 5}, {"http://two.test/", 5}});
  h.Start(show);
  EXPECT_TRUE(log.Has("pavorel: info: start: presentation file " + show));
  h.Seconds(20);
  EXPECT_TRUE(log.Has("pavorel: info: page shown: http://one.test/")) << h.Explain();
  EXPECT_TRUE(log.Has("pavorel: info: page shown: http://two.test/")) << h.Explain();
  h.Seconds(5 * 60);
  ASSERT_EQ(h.sim.shutdown.log, (std::vector<std::string>{"Restart"})) << h.Explain();
  EXPECT_TRUE(log.Has("pavorel: notice: reboot requested: the daily restart"));
  EXPECT_TRUE(log.Has("pavorel: info: quit"));
}

}  // namespace
}  // namespace pav::app

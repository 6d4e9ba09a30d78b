#include <gtest/gtest.h>

#include "app/program.h"
#include "support/run_harness.h"

namespace pav::app {
namespace {

// The sizes of everything the program keeps, to see that a long run adds nothing.
std::vector<size_t> Sizes(const Program& p) {
  return {p.presentation.Pages.size(), p.presentation.Includes.size(),
          p.presentation.Excludes.size(), p.toolbars.RunButtons.size(),
          p.toolbars.NavButtons.size(),   p.help.HelpPages.size(),
          p.help.HelpResources.size(),    p.shares.entries.size(),
          p.frmMain.window.Controls().size()};
}

TEST(LongRun, AWeekOfTicksLoopsThreePagesAndLeavesEveryListAsItWas) {
  test::RunHarness h;
  h.Start(h.WritePresentation({{"http://one.test/", 7}, {"http://two.test/", 11}, {"http://three.test/", 13}}));
  h.Seconds(60);
  const std::vector<size_t> before = Sizes(h.program);
  const LocalTime start = h.sim.clock.Now();
  h.sim.FastForward(7LL * 86400 * 1000);
  EXPECT_EQ(h.sim.clock.Now() - start, 7 * 86400);
  EXPECT_EQ(Sizes(h.program), before);
  EXPECT_EQ(h.sim.events.Pending(), 0u);
  EXPECT_EQ(h.sim.clock.TimerCount(), 1u);
  EXPECT_EQ(h.State(), RunState::WAITTIME) << h.Explain();
  EXPECT_FALSE(h.program.Ended);
  const std::string shown = h.OnShow();
  EXPECT_TRUE(shown == "http://one.test/" || shown == "http://two.test/" || shown == "http://three.test/")
      << shown;
  EXPECT_TRUE(h.sim.Unexpected().empty());
}

}  // namespace
}  // namespace pav::app

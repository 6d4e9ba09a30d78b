#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/program.h"
#include "display/navigation_filter.h"
#include "support/run_harness.h"

namespace pav::app {
namespace {

// The sizes of everything the program keeps, to see that a long run adds nothing.
std::vector<size_t> Sizes(const Program& p) {
  return {p.presentation.Pages.size(),       p.presentation.Includes.size(),
          p.presentation.Excludes.size(),    p.toolbars.RunButtons.size(),
          p.toolbars.NavButtons.size(),      p.help.HelpPages.size(),
          p.help.HelpResources.size(),       p.shares.entries.size(),
          p.frmMain.window.Controls().size()};
}

TEST(LongRun, AWeekOfTicksLoopsThreePagesAndLeavesEveryListAsItWas) {
  test::RunHarness h;
  h.Start(h.WritePresentation(
      {{"http://one.test/", 7}, {"http://two.test/", 11}, {"http://three.test/", 13}},
      {"Refresh=0"}));
  h.Seconds(60);
  const std::vector<size_t> before = Sizes(h.program);
  const LocalTime start = h.sim.clock.Now();
  const size_t browserCallsBefore = h.sim.browsers.log.size();
  h.sim.FastForward(7LL * 86400 * 1000);
  EXPECT_EQ(h.sim.clock.Now() - start, 7 * 86400);
  EXPECT_EQ(Sizes(h.program), before);
  EXPECT_EQ(h.sim.events.Pending(), 0u);
  EXPECT_EQ(h.sim.clock.TimerCount(), 1u);
  EXPECT_EQ(h.State(), RunState::WAITTIME) << h.Explain();
  EXPECT_FALSE(h.program.Ended);
  const std::string shown = h.OnShow();
  EXPECT_TRUE(shown == "http://one.test/" || shown == "http://two.test/" ||
              shown == "http://three.test/")
      << shown;
  EXPECT_TRUE(h.sim.Unexpected().empty());

  // Once every page is loaded the loop only brings controls to the front: a week asks for
  // no page again.
  for (size_t i = browserCallsBefore; i < h.sim.browsers.log.size(); ++i)
    EXPECT_EQ(h.sim.browsers.log[i].find(".Navigate"), std::string::npos) << h.sim.browsers.log[i];

  // Still cycling, in order: within one round every page comes to the front after the last.
  const std::vector<std::string> order = {"http://one.test/", "http://two.test/",
                                          "http://three.test/"};
  std::vector<std::string> seen = {shown};
  for (int tick = 0; tick < 5 * 40 && seen.size() < 4; ++tick) {
    h.Ticks();
    if (h.OnShow() != seen.back()) seen.push_back(h.OnShow());
  }
  ASSERT_EQ(seen.size(), 4u) << h.Explain();
  for (size_t i = 1; i < seen.size(); ++i) {
    const size_t before = std::find(order.begin(), order.end(), seen[i - 1]) - order.begin();
    EXPECT_EQ(seen[i], order[(before + 1) % order.size()]);
  }
}

// A week of pages that fail, heal and fail again keeps the show's knowledge of them bounded:
// only pages failing now are kept, the pause never passes 15 minutes, and the log speaks
// at the failures and every few minutes, not at every tick. While the flaky server is down,
// its page plays from its saved copy; the copies' folder holds one file per page that loaded.
TEST(LongRun, AWeekOfFailingPagesKeepsTheLoadStateAndTheLogBounded) {
  using Answer = platform::sim::SimBrowsers::Answer;
  test::RunHarness h;
  size_t logLines = 0;
  h.program.seams.log = [&logLines](const std::string&) { ++logLines; };
  h.Start(h.WritePresentation(
      {{"http://one.test/", 7}, {"http://down.test/", 11}, {"http://flaky.test/", 13}},
      {"MaxTime=30"}));
  auto& loads = h.sim.browsers.scriptedLoads;
  loads["http://down.test/"] = {Answer::Silent, {}};
  for (int hour = 0; hour < 7 * 24; ++hour) {
    // The flaky server is down every other hour; the other one never answers.
    if (hour % 2)
      loads["http://flaky.test/"] = {Answer::Fails, {platform::LoadFailure::HttpStatus, 503}};
    else
      loads.erase("http://flaky.test/");
    for (int minute = 0; minute < 60; ++minute) {
      h.sim.FastForward(60 * 1000);
      const LocalTime now = h.sim.clock.Now();
      ASSERT_LE(h.program.health.retries.size(), 2u) << h.Explain();
      for (const auto& [address, retry] : h.program.health.retries)
        ASSERT_LE(retry.retryAt - now, display::kLongestRetryPause) << address;
      const std::string shown =
          display::ShownAddress(h.program.presentation, h.program.copies, h.OnShow());
      ASSERT_TRUE(shown == "http://one.test/" || shown == "http://flaky.test/") << shown;
    }
  }
  EXPECT_EQ(h.program.health.retries.count("http://down.test/"), 1u);
  EXPECT_GT(h.program.health.counters.recoveredPages, 0);
  EXPECT_GT(h.program.copies.counters.shown, 0);
  EXPECT_EQ(h.sim.Get().files->ListFiles(h.program.copies.folder).size(), 2u);
  EXPECT_LE(h.program.copies.savedAt.size(), 2u);
  EXPECT_LT(logLines, static_cast<size_t>(7 * 24 * 60 / 2)) << "more than one line a minute";
  EXPECT_EQ(h.sim.events.Pending(), 0u);
  EXPECT_EQ(h.State(), RunState::WAITTIME) << h.Explain();
}

}  // namespace
}  // namespace pav::app

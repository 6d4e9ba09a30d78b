#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "display/load_health.h"
#include "support/run_harness.h"

namespace pav::display {
namespace {

// A view that went on to its next page tells that the page it left hung its renderer: that
// page fails and waits for its retry, while the page the view holds now plays on.
TEST(LeftPageHung, ThePageLeftFailsAndWaitsAndTheViewsPageNowPlaysOn) {
  test::RunHarness h;
  std::vector<std::string> log;
  h.program.seams.log = [&log](const std::string& line) { log.push_back(line); };
  std::vector<test::PageSpec> pages;
  for (int i = 1; i <= 4; ++i) pages.push_back({"http://p" + std::to_string(i) + ".test/", 3});
  h.Start(h.WritePresentation(pages, {"ShowIntro=False"}));
  h.Seconds(20);
  const int spare = h.program.slots.SpareSlot;
  const std::string now = h.program.slots.SlotAddress[spare];
  const std::string left = now == pages[0].url ? pages[1].url : pages[0].url;
  h.sim.browsers.Control(spare)->onPageHung(left);

  EXPECT_EQ(h.program.health.counters.hungRenderers, 1);
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&left](const std::string& line) {
    return line == "page failed (renderer not responding): " + left + "; next try in 30 s";
  })) << h.Explain();
  EXPECT_EQ(h.program.slots.SlotAddress[spare], now);
  EXPECT_NE(h.program.slots.SlotProgressState[spare], SlotProgress::Failed);

  // Within its pause the page left is not asked for live (its saved copy may stand in),
  // and the others go on.
  const size_t before = h.sim.browsers.log.size();
  std::set<std::string> shown;
  for (int tick = 0; tick < 25 * 5; ++tick) {
    h.Ticks();
    shown.insert(h.OnShow());
  }
  EXPECT_TRUE(std::none_of(h.sim.browsers.log.begin() + static_cast<std::ptrdiff_t>(before),
                           h.sim.browsers.log.end(),
                           [&left](const std::string& call) {
                             return call.find(".Navigate " + left) != std::string::npos;
                           }))
      << h.Explain();
  EXPECT_EQ(shown.count(left), 0u) << h.Explain();
  for (const auto& page : pages) {
    if (page.url != left) {
      EXPECT_EQ(shown.count(page.url), 1u) << page.url << h.Explain();
    }
  }

  // In navigation mode the user's loads are theirs: nothing is kept.
  h.program.run.NavigationMode = true;
  Stage stage = h.program.Stage();
  LeftPageHungHandler(stage, pages[2].url, true);
  EXPECT_EQ(h.program.health.retries.count(pages[2].url), 0u);
}

}  // namespace
}  // namespace pav::display

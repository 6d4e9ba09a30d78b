#include "display/memory_ceiling.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/run_harness.h"

namespace pav::display {
namespace {

constexpr std::int64_t kMiB = std::int64_t{1} << 20;
constexpr const char* kMachineKey = "SOFTWARE\\Merovane\\Pavorel";

TEST(MemoryCeiling, TheSettingsGiveTheCeilingsAndZeroAShareOfTheMachine) {
  struct Case {
    std::int32_t rendererMiB, programMiB;
    std::int64_t machine, renderer, program;
  } cases[] = {
      {0, 0, 8192 * kMiB, 2048 * kMiB, 4096 * kMiB},
      {300, 1000, 8192 * kMiB, 300 * kMiB, 1000 * kMiB},
      {-5, 32767, 8192 * kMiB, 2048 * kMiB, 32767 * kMiB},
      {0, 0, 0, 0, 0},  // the machine's memory unknown: the backend's own, and none
  };
  for (const Case& c : cases) {
    const MemoryCeilings got = CeilingsOf(c.rendererMiB, c.programMiB, c.machine);
    EXPECT_EQ(got.rendererBytes, c.renderer) << c.rendererMiB;
    EXPECT_EQ(got.programBytes, c.program) << c.programMiB;
  }
}

// The program with its renderers over its ceiling: at each switch the view that has just
// left the screen is recycled, and its page is loaded anew when its slot is next wanted.
TEST(MemoryCeiling, OverItsCeilingTheProgramRecyclesTheViewThatLeftTheScreen) {
  test::RunHarness h;
  std::vector<std::string> log;
  h.program.seams.log = [&log](const std::string& line) { log.push_back(line); };
  h.SetMachineValue(kMachineKey, "ProgramMemoryMB", "1000");
  h.SetMachineValue(kMachineKey, "RendererMemoryMB", "300");
  h.sim.system.programResidentBytes = 600 * kMiB;
  h.sim.browsers.rendererResidentBytes = 300 * kMiB;
  h.Start(h.WritePresentation(
      {{"http://one.test/", 5}, {"http://two.test/", 5}, {"http://three.test/", 5}},
      {"ShowIntro=False"}));
  h.Seconds(30);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(h.sim.browsers.Control(i)->memoryCeiling, 300 * kMiB);
  const auto recycles = [&h] {
    return std::count_if(
        h.sim.browsers.log.begin(), h.sim.browsers.log.end(),
        [](const std::string& call) { return call.find(".Recycle") != std::string::npos; });
  };
  EXPECT_EQ(recycles(), 0);
  EXPECT_EQ(h.program.health.counters.recycledViews, 0);

  // Three pages in three slots: once loaded, nothing is asked for again until a view goes.
  const size_t before = h.sim.browsers.log.size();
  h.sim.browsers.rendererResidentBytes = 500 * kMiB;
  h.Seconds(6);
  EXPECT_EQ(recycles(), 1) << h.Explain();
  EXPECT_EQ(h.program.health.counters.recycledViews, 1);
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("program memory 1100 MiB over its ceiling of 1000 MiB"),
            std::string::npos)
      << log.back();
  h.sim.browsers.rendererResidentBytes = 100 * kMiB;
  h.Seconds(12);
  EXPECT_EQ(recycles(), 1);
  const bool reloaded = std::any_of(
      h.sim.browsers.log.begin() + static_cast<long>(before), h.sim.browsers.log.end(),
      [](const std::string& call) { return call.find(".Navigate http://") != std::string::npos; });
  EXPECT_TRUE(reloaded) << "the recycled view's page is asked for anew";
  EXPECT_FALSE(h.program.Ended);
}

// Under any ceiling: the view that has just left the screen gives up its page when its slot
// gets another page at the next switch anyway, and keeps it when the page comes back to it.
TEST(MemoryCeiling, TheViewThatLeftIsRecycledOnlyWhenItsSlotGetsAnotherPage) {
  struct Case {
    const char* name;
    int pages;
    bool recycles;
  } cases[] = {{"one page", 1, false}, {"three pages", 3, false}, {"four pages", 4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::RunHarness h;
    std::vector<test::PageSpec> pages;
    for (int i = 1; i <= c.pages; ++i)
      pages.push_back({"http://p" + std::to_string(i) + ".test/", 3});
    h.Start(h.WritePresentation(pages, {"ShowIntro=False"}));
    h.Seconds(20);  // a whole round and more
    const size_t from = h.sim.browsers.log.size();
    h.Seconds(30);
    std::vector<std::string> recycled;
    for (size_t i = from; i < h.sim.browsers.log.size(); ++i) {
      const std::string& call = h.sim.browsers.log[i];
      if (call.find(".Recycle") != std::string::npos) recycled.push_back(call.substr(0, 11));
    }
    EXPECT_EQ(!recycled.empty(), c.recycles) << h.Explain();
    // The view recycled is never the one on show.
    const std::string front = "WebBrowser" + std::to_string(h.program.slots.VisibleSlot);
    if (!recycled.empty()) {
      EXPECT_NE(recycled.back(), front);
    }
    EXPECT_EQ(h.program.health.counters.recycledViews, 0);
  }
}

// A backend that keeps the page because its renderer still owes an answer: the slot keeps
// its page, so that a hang found afterwards is told against that page, not lost with it.
TEST(MemoryCeiling, AViewThatKeepsItsPageKeepsItsSlotAndItsHangIsTold) {
  test::RunHarness h;
  std::vector<std::string> log;
  h.program.seams.log = [&log](const std::string& line) { log.push_back(line); };
  std::vector<test::PageSpec> pages;
  for (int i = 1; i <= 4; ++i) pages.push_back({"http://p" + std::to_string(i) + ".test/", 3});
  h.Start(h.WritePresentation(pages, {"ShowIntro=False"}));
  h.Seconds(20);
  for (int i = 0; i < 3; ++i) h.sim.browsers.Control(i)->keepsPageOnRecycle = true;
  const int visible = h.program.slots.VisibleSlot;
  while (h.program.slots.VisibleSlot == visible) h.Ticks();
  const int spare = h.program.slots.SpareSlot;
  const std::string left = h.program.slots.SlotAddress[spare];
  ASSERT_FALSE(left.empty()) << h.Explain();
  h.Ticks();
  EXPECT_EQ(h.program.slots.SlotAddress[spare], left);
  h.sim.browsers.Control(spare)->onLoadEnded(
      platform::LoadOutcome{platform::LoadFailure::Unresponsive, 0});
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&left](const std::string& line) {
    return line.find("page failed (renderer not responding): " + left) != std::string::npos;
  })) << h.Explain();
}

}  // namespace
}  // namespace pav::display

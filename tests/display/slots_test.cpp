#include <gtest/gtest.h>

#include "app/navigation_mode.h"
#include "app/program.h"
#include "app/run_states.h"
#include "display/page_cycling.h"
#include "support/run_harness.h"

namespace pav::display {
namespace {

class Slots : public ::testing::Test {
 protected:
  void SetUp() override {
    h.sim.browsers.autoComplete = false;
    h.Start(h.WritePresentation({{"http://one.test/", 30}, {"http://two.test/", 30}}));
    h.Ticks(3);  // intro on show, page 1 requested in the next slot
  }
  SlotTable& slots() { return h.program.slots; }
  platform::sim::SimBrowser& Control(int i) { return *h.sim.browsers.Control(i); }
  std::size_t Navigations(int i) {
    std::size_t n = 0;
    const std::string prefix = "WebBrowser" + std::to_string(i) + ".Navigate";
    for (const auto& l : h.sim.browsers.log) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  test::RunHarness h;
};

TEST_F(Slots, OnlyTheTopLevelCompletionOfTheNextControlMakesItReady) {
  const int next = slots().NextSlot;
  ASSERT_FALSE(slots().SlotReady[next]);
  Control(next).RaiseDocumentComplete("http://one.test/frame", false);
  Control(slots().VisibleSlot).RaiseDocumentComplete("http://x/", true);
  Control(slots().SpareSlot).RaiseDocumentComplete("http://x/", true);
  EXPECT_FALSE(slots().SlotReady[next]);
  Control(next).RaiseDocumentComplete("http://one.test/", true);
  EXPECT_TRUE(slots().SlotReady[next]);
}

TEST_F(Slots, TheSameAddressIsKeptOnlyOnceItLoadedAndOtherLetterCaseIsRequested) {
  const int next = slots().NextSlot;
  std::size_t before = Navigations(next);
  // Page 1 has not completed yet (a network down, a page that failed): it is asked again.
  LoadSlot(slots(), h.program.frmMain.WebBrowser, h.sim.Get(), next, "http://one.test/", 9);
  EXPECT_EQ(Navigations(next), before + 1);
  EXPECT_FALSE(slots().SlotReady[next]);
  Control(next).RaiseDocumentComplete("http://one.test/", true);
  before = Navigations(next);
  LoadSlot(slots(), h.program.frmMain.WebBrowser, h.sim.Get(), next, "http://one.test/", 9);
  EXPECT_EQ(Navigations(next), before);
  EXPECT_TRUE(slots().SlotReady[next]);
  EXPECT_EQ(slots().SlotTime[next], 9);
  LoadSlot(slots(), h.program.frmMain.WebBrowser, h.sim.Get(), next, "http://ONE.test/", 9);
  EXPECT_EQ(Navigations(next), before + 1);
}

TEST_F(Slots, RequestsFollowTheConnectionStateAndAFailedQueryCountsAsConnected) {
  const int next = slots().NextSlot;
  h.sim.network.connected = false;
  LoadSlot(slots(), h.program.frmMain.WebBrowser, h.sim.Get(), next, "http://a.test/", 5);
  EXPECT_TRUE(Control(next).Offline());
  h.sim.network.connected = std::nullopt;
  LoadSlot(slots(), h.program.frmMain.WebBrowser, h.sim.Get(), next, "http://b.test/", 5);
  EXPECT_FALSE(Control(next).Offline());
}

TEST_F(Slots, HomeSetsTenSecondsEvenWhenItRequestsNothing) {
  const int visible = slots().VisibleSlot;
  HomeCommand(slots(), h.program.frmMain.WebBrowser, h.sim.Get(), "http://home.test/");
  EXPECT_EQ(slots().SlotAddress[visible], "http://home.test/");
  Control(visible).RaiseDocumentComplete("http://home.test/", true);
  const std::size_t before = Navigations(visible);
  slots().SlotTime[visible] = 0;
  HomeCommand(slots(), h.program.frmMain.WebBrowser, h.sim.Get(), "http://home.test/");
  EXPECT_EQ(slots().SlotTime[visible], 10);
  EXPECT_EQ(Navigations(visible), before);
  // Browsed away in navigation mode: Home takes the control back to the home page.
  app::NavigationCommand(h.program);
  app::LeaveNavigationMode(h.program);
  HomeCommand(slots(), h.program.frmMain.WebBrowser, h.sim.Get(), "http://home.test/");
  EXPECT_EQ(Navigations(visible), before + 1);
}

TEST_F(Slots, HelpShowsTheDocumentationPageHeldInNavigationModeWithLoudControls) {
  app::HelpCommand(h.program);
  const int visible = slots().VisibleSlot;
  EXPECT_EQ(slots().SlotAddress[visible], h.program.help.HelpPages[3]);
  EXPECT_EQ(slots().SlotTime[visible], 0);
  EXPECT_TRUE(h.program.run.NavigationMode);
  EXPECT_EQ(h.State(), app::RunState::WAITSAVER);
  // Loud for the user; the request of the documentation page makes its control silent again.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Control(i).Silent(), i == visible) << i;
  EXPECT_FALSE(Control(visible).Offline());
}

TEST_F(Slots, LayoutCoversTheWindowWithOnePixelBeyondTheLeftTopAndTwoBeyondTheRest) {
  const ui::Window& w = h.program.frmMain.window;
  EXPECT_EQ(w.Width(), 1024 * 15) << "maximised on the simulated screen";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Control(i).Geometry(), (Rect{-15, -15, -15 + w.Width() + 45, -15 + w.Height() + 45}))
        << i;
  }
}

TEST_F(Slots, ShowingASlotGivesItTheFocusOnlyWhileAProgramWindowIsActive) {
  auto focusCalls = [&] {
    std::size_t n = 0;
    for (const auto& l : h.sim.browsers.log) n += l.find(".Focus") != std::string::npos;
    return n;
  };
  const std::size_t before = focusCalls();
  display::Stage stage = h.program.Stage();
  ShowSlot(stage, slots().NextSlot, app::ProgramWindowActive(h.program));
  EXPECT_EQ(focusCalls(), before + 1);
  h.sim.windows.ActivateOutside();
  ShowSlot(stage, slots().NextSlot, app::ProgramWindowActive(h.program));
  EXPECT_EQ(focusCalls(), before + 1);
}

TEST(EmptyPresentation, ShowsTheIntroPageAndPreloadsNothing) {
  test::RunHarness h;
  h.Start(h.WritePresentation({}));
  h.Seconds(20);
  EXPECT_EQ(h.OnShow(), h.Intro()) << h.Explain();
  for (const auto& line : h.sim.browsers.log)
    EXPECT_TRUE(line.find(".Navigate") == std::string::npos ||
                line.find(h.Intro()) != std::string::npos)
        << line;
}

}  // namespace
}  // namespace pav::display

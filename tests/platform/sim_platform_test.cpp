#include "platform/sim/sim_platform.h"

#include <gtest/gtest.h>

namespace pav::platform::sim {
namespace {

TEST(SimClock, FastForwardDeliversEveryDueTickInOrderAndAdvanceClockRunsNothing) {
  SimPlatform sim;
  std::vector<std::string> fired;
  auto record = [&](char timer) {
    fired.push_back(std::string(1, timer).append(std::to_string(sim.clock.NowMs() % 1000)));
  };
  sim.clock.StartTimer(200, [&] { record('a'); });
  sim.clock.StartTimer(500, [&] { record('b'); });
  sim.FastForward(1000);
  EXPECT_EQ(fired, (std::vector<std::string>{"a200", "a400", "b500", "a600", "a800", "a0", "b0"}));
  fired.clear();
  const LocalTime before = sim.clock.Now();
  sim.AdvanceClock(3600);
  EXPECT_TRUE(fired.empty());
  EXPECT_EQ(sim.clock.Now(), before + 3600);
  sim.FastForward(199);
  EXPECT_TRUE(fired.empty()) << "the timers keep their phase across a clock jump";
  sim.FastForward(1);
  EXPECT_EQ(fired.size(), 1u);
}

TEST(SimClock, ATimerStoppedInsideItsOwnTickFiresNoMore) {
  SimPlatform sim;
  int count = 0;
  Timers::TimerId id = 0;
  id = sim.clock.StartTimer(200, [&] {
    if (++count == 2) sim.clock.StopTimer(id);
  });
  sim.FastForward(2000);
  EXPECT_EQ(count, 2);
}

TEST(SimClock, LocalTimeTextRoundTripsCivilDates) {
  EXPECT_EQ(FormatLocalTime(LocalTimeOf(2024, 2, 29, 23, 59, 58)), "2024-02-29 23:59:58");
  EXPECT_EQ(FormatLocalTime(LocalTimeOf(1970, 1, 1)), "1970-01-01 00:00:00");
  EXPECT_EQ(LocalTimeOf(2024, 3, 1) - LocalTimeOf(2024, 2, 28), 2 * kSecondsPerDay);
}

TEST(SimBrowsers, NavigateRaisesTheFilterThenCompletesUnlessCancelledOrHanging) {
  SimPlatform sim;
  ui::Window host("frmMain");
  auto control = sim.browsers.Create(host, 1);
  std::vector<std::string> events;
  control->onBeforeNavigate = [&](Dispatch d, const std::string& a, bool& cancel) {
    events.push_back("before " + a + (d.topLevel ? " top" : " frame"));
    cancel = a.find("blocked") != std::string::npos;
  };
  control->onDocumentComplete = [&](Dispatch d, const std::string& a) {
    events.push_back("complete " + a + (d == control->OwnDispatch() ? " own" : ""));
  };
  sim.browsers.neverComplete.insert("http://slow/");
  control->Navigate("http://ok/");
  EXPECT_TRUE(events.empty()) << "events arrive after the call returns";
  sim.Drain();
  control->Navigate("http://blocked/");
  control->Navigate("http://slow/");
  control->Navigate("http://replaced/");
  control->Navigate("http://slow/");
  sim.Drain();
  EXPECT_EQ(events,
            (std::vector<std::string>{"before http://ok/ top", "complete http://ok/ own",
                                      "before http://blocked/ top", "before http://slow/ top",
                                      "before http://replaced/ top", "before http://slow/ top"}))
      << "a cancelled load leaves the document, a newer one replaces an unfinished one";
  EXPECT_EQ(control->LocationURL(), "http://slow/");
  auto* sb = sim.browsers.Control(1);
  EXPECT_TRUE(sb->RaiseBeforeNavigate("http://frame/blocked", false));
  EXPECT_EQ(control->LocationURL(), "http://slow/") << "a frame does not change the document";
}

TEST(SimBrowsers, EventsPostedForADestroyedControlAreDropped) {
  SimPlatform sim;
  ui::Window host("frmMain");
  auto control = sim.browsers.Create(host, 0);
  int calls = 0;
  control->onBeforeNavigate = [&](Dispatch, const std::string&, bool&) { ++calls; };
  control->Navigate("http://x/");
  control.reset();
  sim.Drain();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(sim.browsers.Control(0), nullptr);
}

TEST(SimWindows, ZOrderPutsTopmostFirstThenRecencyAndTracksActivation) {
  SimPlatform sim;
  ui::Window main("frmMain"), bar("frmToolRun"), dialog("frmConfig");
  for (ui::Window* w : {&main, &bar, &dialog}) sim.windows.Attach(*w);
  sim.windows.SetTopmost(bar, true, false);
  sim.windows.BringToFront(main);
  EXPECT_EQ(sim.windows.ZOrder(), (std::vector<ui::Window*>{&bar, &main, &dialog}));
  sim.windows.Activate(dialog);
  EXPECT_EQ(sim.windows.ActiveWindow(), &dialog);
  sim.windows.Detach(dialog);
  EXPECT_EQ(sim.windows.ActiveWindow(), nullptr);
  EXPECT_TRUE(sim.windows.RemoveFrame(main));
  EXPECT_FALSE(sim.windows.RemoveFrame(main)) << "a frameless window stays as it is";
}

TEST(SimPrompts, AnswersComeInOrderAndAnythingUnarrangedIsReported) {
  SimPlatform sim;
  ui::Window main("frmMain");
  sim.ExpectPassword(false);
  sim.ExpectPassword(true);
  sim.ExpectMessageBox(MessageAnswer::Yes);
  EXPECT_FALSE(sim.screenSaver.VerifyScreenSavePassword(main));
  EXPECT_TRUE(sim.screenSaver.VerifyScreenSavePassword(main));
  EXPECT_EQ(sim.dialogs.MessageBox("Save?", "Confirm", MessageIcon::Question,
                                   MessageButtons::YesNoCancel),
            MessageAnswer::Yes);
  EXPECT_TRUE(sim.Unexpected().empty());
  EXPECT_FALSE(sim.screenSaver.VerifyScreenSavePassword(main));
  ASSERT_EQ(sim.Unexpected().size(), 1u);
  EXPECT_NE(sim.Dump().find("password prompt"), std::string::npos) << sim.Dump();
}

TEST(SimPlatform, FillsEveryServiceAndReportsOsKindsAsVersions) {
  SimPlatform sim;
  Platform& p = sim.Get();
  EXPECT_NE(p.clock, nullptr);
  EXPECT_NE(p.registry, nullptr);
  EXPECT_NE(p.resources, nullptr);
  sim.system.SetOsKind(1);
  EXPECT_EQ(p.system->Version().platformId, 1);
  sim.system.SetOsKind(3);
  EXPECT_LT(p.system->Version().major, 4);
}

}  // namespace
}  // namespace pav::platform::sim

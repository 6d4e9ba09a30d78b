#include <gtest/gtest.h>

#include "app/run_states.h"
#include "toolbar_fixture.h"

namespace pav::toolbars {
namespace {

class HelpTipTest : public ToolBarFixture {
 protected:
  HelpTipTest() {
    app::BuildToolBars(p);
    CreateHelpTip(bars());
  }
  FrmHelpTip& Tip() { return *p.toolbars.Windows.frmHelpTip; }
  // The tip window in pixels: left, top, right, bottom.
  Rect TipPixels() {
    const int tx = p.facts.TwipsPerPixelX, ty = p.facts.TwipsPerPixelY;
    return Rect{Tip().Left() / tx, Tip().Top() / ty, (Tip().Left() + Tip().Width()) / tx,
                (Tip().Top() + Tip().Height()) / ty};
  }
};

TEST_F(HelpTipTest, ATipShowsBelowAndLeftOfTheCursorWithTwoBlanksEachSide) {
  sim.MoveMouse({400, 300});
  ShowHelpTip(bars(), "Back");
  EXPECT_TRUE(Tip().Visible());
  EXPECT_TRUE(Tip().Topmost());
  EXPECT_EQ(Tip().lblHelpTip.Caption(), "  Back  ");
  const Point label = sim.windows.TipTextSize("  Back  ");
  EXPECT_EQ(TipPixels(), (Rect{398, 318, 398 + label.x + 4, 318 + label.y + 2}));
  EXPECT_EQ(sim.windows.ActiveWindow(), nullptr);  // shown without taking the activation
}

TEST_F(HelpTipTest, AtTheScreenEdgesTheTipIsPulledBackOntoTheScreen) {
  const int w = sim.windows.metrics.screenWidth, h = sim.windows.metrics.screenHeight;
  struct Case {
    Point cursor;
    bool right, bottom;
  };
  for (const Case& c : {Case{{w - 10, 300}, true, false}, Case{{300, h - 5}, false, true},
                        Case{{w - 1, h - 1}, true, true}}) {
    HideHelpTip(bars());
    sim.MoveMouse(c.cursor);
    ShowHelpTip(bars(), "Configuration");
    const Rect r = TipPixels();
    if (c.right)
      EXPECT_EQ(r.right, w);
    else
      EXPECT_EQ(r.left, c.cursor.x - 2);
    if (c.bottom)
      EXPECT_EQ(r.bottom, h);
    else
      EXPECT_EQ(r.top, c.cursor.y + 18);
  }
}

TEST_F(HelpTipTest, TheSameTextLeavesTheTipWhereItFirstAppeared) {
  sim.MoveMouse({100, 100});
  ShowHelpTip(bars(), "Next");
  const Rect first = TipPixels();
  sim.MoveMouse({110, 104});
  ShowHelpTip(bars(), " Next ");  // another button with the same tip, once trimmed
  EXPECT_EQ(TipPixels(), first);
  ShowHelpTip(bars(), "Previous");
  EXPECT_EQ(TipPixels().left, 108);
}

TEST_F(HelpTipTest, ATipOfBlanksShowsNothingAndHidesAShownTip) {
  ShowHelpTip(bars(), "Stop");
  ShowHelpTip(bars(), "   ");
  EXPECT_FALSE(Tip().Visible());
  EXPECT_EQ(p.toolbars.Windows.CurrentTip, "");
  ShowHelpTip(bars(), "Stop");  // the same text shows again after a hide
  EXPECT_TRUE(Tip().Visible());
}

TEST_F(HelpTipTest, HoveringAButtonShowsItsTipAndMovingOntoTheBarOrTheTipHidesIt) {
  RunBar().btnToolRun[3]->UserMouseMove();
  EXPECT_TRUE(Tip().Visible());
  EXPECT_EQ(Tip().lblHelpTip.Caption(), "  Next  ");
  RunBar().UserMouseMove();
  EXPECT_FALSE(Tip().Visible());
  NavBar().btnToolNav[0]->UserMouseMove();
  Tip().lblHelpTip.UserMouseMove();
  EXPECT_FALSE(Tip().Visible());
  NavBar().btnToolNav[0]->UserMouseMove();
  NavBar().txtURL.UserMouseMove();
  EXPECT_FALSE(Tip().Visible());
}

TEST_F(HelpTipTest, LeavingTheBarForTheBrowserHidesTheTipAtTheNextTick) {
  const int tx = p.facts.TwipsPerPixelX, ty = p.facts.TwipsPerPixelY;
  const Point onNext{(RunBar().Left() + RunBar().frameX + 3 * 360 + 100) / tx,
                     (RunBar().Top() + RunBar().frameTop + 100) / ty};
  p.run.State = app::RunState::WAITSAVER;  // paused, with no idle return to make
  p.screenSaver.ScreenSaveActive = false;
  p.run.CursorReferenceSet = true;
  p.run.CursorReference = onNext;
  sim.MoveMouse(onNext);
  RunBar().btnToolRun[3]->UserMouseMove();
  app::MainTimerTick(p);
  EXPECT_TRUE(Tip().Visible());  // still over the bar
  sim.MoveMouse({200, 400});     // straight onto the browser: no bar event comes
  app::MainTimerTick(p);
  EXPECT_FALSE(Tip().Visible());
}

TEST_F(HelpTipTest, DestroyingTheTipForgetsItAndLaterCallsDoNothing) {
  ShowHelpTip(bars(), "Home");
  DestroyHelpTip(bars());
  EXPECT_EQ(p.toolbars.Windows.frmHelpTip, nullptr);
  ShowHelpTip(bars(), "Back");
  HideHelpTip(bars());
  EXPECT_FALSE(HelpTipVisible(bars()));
}

}  // namespace
}  // namespace pav::toolbars

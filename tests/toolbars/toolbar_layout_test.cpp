#include <gtest/gtest.h>

#include "toolbar_fixture.h"

namespace pav::toolbars {
namespace {

using LayoutTest = ToolBarFixture;

int Right(const ui::Window& w) {
  return w.Left() + w.Width();
}

TEST_F(LayoutTest, BothBarsSitAtTheTopRightCornerSizedToTheirButtons) {
  app::BuildToolBars(p);
  EXPECT_EQ(RunBar().ClientWidth(), 8 * 360);
  EXPECT_EQ(RunBar().ClientHeight(), 360);
  EXPECT_EQ(NavBar().ClientWidth(), 9 * 360);
  EXPECT_EQ(NavBar().ClientHeight(), 360 + 375);
  for (const ui::Window* bar :
       {static_cast<ui::Window*>(&RunBar()), static_cast<ui::Window*>(&NavBar())}) {
    EXPECT_EQ(Right(*bar), ScreenWidthTwips()) << bar->Name();
    EXPECT_EQ(bar->Top(), 0) << bar->Name();
    EXPECT_EQ(bar->Width(), bar->ClientWidth() + 2 * FrameWidth(bars(), *bar)) << bar->Name();
  }
  EXPECT_EQ(NavBar().txtURL.Top(), 360);
  EXPECT_EQ(NavBar().txtURL.Left(), 0);
  EXPECT_EQ(NavBar().txtURL.Width(), NavBar().Width());
  EXPECT_EQ(NavBar().txtURL.Height(), 375);
  EXPECT_EQ(RunBar().Caption(), "Pavix");
  EXPECT_EQ(NavBar().Caption(), "Pavix");
}

TEST_F(LayoutTest, HiddenButtonsTakeNoRoomAndAreNotCounted) {
  Store("ToolNavForward", "Visible", "No");
  Store("ToolNavStop", "Visible", "No");
  app::BuildToolBars(p);
  EXPECT_EQ(NavBar().btnToolNav[3]->Left(), 360);  // Reload directly after Back
  EXPECT_FALSE(NavBar().btnToolNav[1]->Visible());
  EXPECT_EQ(NavBar().ClientWidth(), 7 * 360);
  EXPECT_EQ(p.toolbars.VisibleNavButtons, 7);
  EXPECT_EQ(Right(NavBar()), ScreenWidthTwips());
}

TEST_F(LayoutTest, EveryButtonHiddenMakesTheCounterZeroAndTheBarStaysHidden) {
  for (const auto& name : RunButtonNames()) Store("ToolRun" + name, "Visible", "No");
  app::BuildToolBars(p);
  EXPECT_EQ(p.toolbars.VisibleRunButtons, 0);
  EXPECT_EQ(RunBar().ClientWidth(), 0);
  EXPECT_FALSE(RunBar().Visible());
  EXPECT_LT(sim.cursor.displayCount, 0);  // the cursor stays hidden
}

TEST_F(LayoutTest, TheScreenSaverBarShowsTopmostWhenItMayAndTheCursorShows) {
  app::BuildToolBars(p);
  EXPECT_TRUE(RunBar().Visible());
  EXPECT_TRUE(RunBar().Topmost());
  EXPECT_FALSE(NavBar().Visible());
  EXPECT_GE(sim.cursor.displayCount, 0);
}

TEST_F(LayoutTest, HidingTheAddressBoxMakesTheNavigationBarLowerByItsHeight) {
  app::BuildToolBars(p);
  const int withBox = NavBar().Height();
  Store("ToolNavURL", "Visible", "No");
  app::BuildToolBars(p);
  EXPECT_FALSE(p.toolbars.ShowAddressBox);
  EXPECT_FALSE(NavBar().txtURL.Visible());
  EXPECT_EQ(NavBar().ClientHeight(), 360);
  EXPECT_EQ(withBox - NavBar().Height(), 375);
}

TEST_F(LayoutTest, ATallPictureMakesItsBarTallerAndAReLayoutWithBuiltInFacesBringsItBack) {
  Store("ToolRunNext", "Icon", Picture("tall.bmp", 24, 32));
  app::BuildToolBars(p);
  EXPECT_EQ(RunBar().btnToolRun[3]->Height(), 480);
  EXPECT_EQ(RunBar().ClientHeight(), 480);
  p.toolbars.RunButtons[3].Icon = "";
  app::LayoutToolBars(p);
  EXPECT_EQ(RunBar().ClientHeight(), 360);
  EXPECT_EQ(RunBar().btnToolRun[3]->GetPicture()->source, "builtin:ToolRunNext");
}

TEST_F(LayoutTest, AnUndecodablePictureShowsTheFaceAfterABuildAndThePreviousPictureAfterAReLayout) {
  const std::string wide = Picture("wide.bmp", 48, 24);
  Store("ToolNavHome", "Icon", sim.Root() + "missing.gif");
  app::BuildToolBars(p);
  EXPECT_EQ(NavBar().btnToolNav[4]->GetPicture()->source, "builtin:ToolNavHome");
  p.toolbars.NavButtons[4].Icon = wide;
  app::LayoutToolBars(p);
  EXPECT_EQ(NavBar().btnToolNav[4]->GetPicture()->source, wide);
  EXPECT_EQ(NavBar().ClientWidth(), 10 * 360);
  p.toolbars.NavButtons[4].Icon = sim.Root() + "missing.gif";
  app::LayoutToolBars(p);
  EXPECT_EQ(NavBar().btnToolNav[4]->GetPicture()->source, wide);
}

TEST_F(LayoutTest, AReLayoutKeepsTheWindowsAndRecountsFromTheListsInMemory) {
  app::BuildToolBars(p);
  const FrmToolNav* before = &NavBar();
  p.toolbars.RunButtons[0].Visible = false;
  p.toolbars.NavButtons[5].Visible = false;
  app::LayoutToolBars(p);
  EXPECT_EQ(&NavBar(), before);
  EXPECT_EQ(p.toolbars.VisibleRunButtons, 7);
  EXPECT_EQ(p.toolbars.VisibleNavButtons, 8);
  EXPECT_EQ(RunBar().btnToolRun[1]->Left(), 0);
}

TEST_F(LayoutTest, FrameWidthFollowsTheBorderStyle) {
  sim.windows.metrics.borderWidth = 1;
  sim.windows.metrics.frameWidth = 4;
  sim.windows.metrics.dialogFrameWidth = 3;
  const std::vector<std::pair<ui::BorderStyle, int>> cases = {
      {ui::BorderStyle::None, 0},         {ui::BorderStyle::FixedSingle, 15},
      {ui::BorderStyle::Sizable, 60},     {ui::BorderStyle::SizableToolWindow, 60},
      {ui::BorderStyle::FixedDialog, 45}, {ui::BorderStyle::FixedToolWindow, 45}};
  ui::Window w("frmAny");
  for (const auto& [style, twips] : cases) {
    w.borderStyle = style;
    EXPECT_EQ(FrameWidth(bars(), w), twips) << static_cast<int>(style);
  }
}

TEST_F(LayoutTest, DraggingTheNavigationBarWiderWidensTheAddressBoxAndLeavesTheButtons) {
  app::BuildToolBars(p);
  NavBar().txtURL.SetText("http://example.org/");
  const int buttonLeft = NavBar().btnToolNav[8]->Left();
  NavBar().Move(NavBar().Left() - 1500, 0, NavBar().Width() + 1500, NavBar().Height());
  EXPECT_EQ(NavBar().txtURL.Width(), NavBar().Width());
  EXPECT_EQ(NavBar().btnToolNav[8]->Left(), buttonLeft);
  EXPECT_EQ(NavBar().txtURL.SelStart(), 0);
  EXPECT_EQ(NavBar().txtURL.SelLength(), 19);
}

}  // namespace
}  // namespace pav::toolbars

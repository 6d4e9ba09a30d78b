#include "app/toolbar_commands.h"

#include <gtest/gtest.h>

#include "app/quit.h"
#include "app/run_states.h"
#include "toolbar_fixture.h"

namespace pav::toolbars {
namespace {

using app::RunState;

class CommandsTest : public ToolBarFixture {
 protected:
  CommandsTest() {
    for (int i = 0; i < display::kSlotCount; ++i) {
      p.frmMain.WebBrowser[static_cast<size_t>(i)] = sim.browsers.Create(p.frmMain.window, i);
    }
    app::BuildToolBars(p);
    sim.browsers.log.clear();
  }
  std::vector<std::string> BrowserCalls() {
    sim.Drain();
    std::vector<std::string> calls;
    for (const auto& line : sim.browsers.log) {
      if (line.find("Silent") == std::string::npos && line.find("Offline") == std::string::npos)
        calls.push_back(line);
    }
    sim.browsers.log.clear();
    return calls;
  }
};

TEST_F(CommandsTest, BrowserButtonsActOnTheVisibleSlotInNavigationModeOnly) {
  const std::vector<std::pair<int, std::string>> buttons = {
      {0, "GoBack"}, {1, "GoForward"}, {2, "Stop"}, {3, "Refresh"}};
  p.slots.VisibleSlot = 2;
  for (const auto& [index, call] : buttons) {
    p.run.NavigationMode = false;
    NavBar().btnToolNav[static_cast<size_t>(index)]->Click();
    EXPECT_EQ(BrowserCalls(), std::vector<std::string>{}) << call;
    p.run.NavigationMode = true;
    NavBar().btnToolNav[static_cast<size_t>(index)]->Click();
    EXPECT_EQ(BrowserCalls(), std::vector<std::string>{"WebBrowser2." + call});
  }
}

TEST_F(CommandsTest, EnterLoadsTheTypedAddressAsItStandsIntoTheVisibleSlotForTenSeconds) {
  p.slots.VisibleSlot = 1;
  NavBar().txtURL.UserType(" http://example.org/a ");
  NavBar().cmdDefault.Click();
  EXPECT_EQ(BrowserCalls(),
            std::vector<std::string>{"WebBrowser1.Navigate  http://example.org/a "});
  EXPECT_EQ(p.slots.SlotTime[1], 10);
  p.slots.SlotLoadState[1] = display::SlotLoad::Loaded;  // the page has loaded
  NavBar().cmdDefault.Click();  // the address the slot already holds: no reload
  EXPECT_EQ(BrowserCalls(), std::vector<std::string>{});
  NavBar().txtURL.UserType("");
  NavBar().cmdDefault.Click();
  EXPECT_EQ(BrowserCalls(), std::vector<std::string>{"WebBrowser1.Navigate "});
}

TEST_F(CommandsTest, ScreenSaverBarButtonsCallTheRunCommands) {
  struct Case {
    int index;
    RunState before;
    RunState after;
    bool navigationMode;
  };
  const std::vector<Case> cases = {
      {0, RunState::WAITSAVER, RunState::NAVIGATE, false},  // Play resumes
      {1, RunState::WAITTIME, RunState::WAITSAVER, false},  // Pause
      {1, RunState::WAITSAVER, RunState::WAITSAVER, false},
      {2, RunState::NAVIGATE, RunState::NAVIGATE, false},  // Previous
      {3, RunState::WAITTIME, RunState::NAVIGATE, false},  // Next at once
      {3, RunState::NAVIGATE, RunState::NAVIGATE, false},
      {4, RunState::WAITTIME, RunState::FINPROG, false},  // Quit
      {5, RunState::WAITTIME, RunState::CONFIG, false},   // Config
      {5, RunState::INIT, RunState::INIT, false},
      {6, RunState::WAITTIME, RunState::WAITSAVER, true},  // Navigation
      {7, RunState::WAITTIME, RunState::WAITSAVER, true},  // Help
      {8, RunState::WAITTIME, RunState::WAITTIME, false},  // no such button
  };
  p.presentation.Pages.resize(3);
  for (const Case& c : cases) {
    p.run.State = c.before;
    p.run.NavigationMode = false;
    p.presentation.CurrentPage = 2;
    app::run_bar::btnToolRun_Click(p, static_cast<RunButton>(c.index));
    EXPECT_EQ(p.run.State, c.after) << "button " << c.index;
    EXPECT_EQ(p.run.NavigationMode, c.navigationMode) << "button " << c.index;
  }
}

TEST_F(CommandsTest, NavigationHidesTheScreenSaverBarAndShowsTheNavigationBarAndPlayReturns) {
  p.run.State = RunState::WAITTIME;
  EXPECT_TRUE(RunBar().Visible());
  RunBar().btnToolRun[6]->Click();
  EXPECT_FALSE(RunBar().Visible());
  EXPECT_TRUE(NavBar().Visible());
  EXPECT_TRUE(NavBar().Topmost());
  NavBar().btnToolNav[5]->Click();
  EXPECT_TRUE(RunBar().Visible());
  EXPECT_FALSE(NavBar().Visible());
  EXPECT_EQ(p.run.State, RunState::INIT);
}

TEST_F(CommandsTest, HomeRequestsTheHomePageInTheVisibleSlot) {
  p.presentation.HomeURL = "http://example.org/home";
  p.slots.VisibleSlot = 0;
  NavBar().btnToolNav[4]->Click();
  EXPECT_EQ(BrowserCalls(),
            std::vector<std::string>{"WebBrowser0.Navigate http://example.org/home"});
  EXPECT_EQ(p.slots.SlotTime[0], 10);
}

TEST_F(CommandsTest, TheBarsRefuseToCloseUntilTheProgramEnds) {
  p.run.State = RunState::WAITTIME;
  EXPECT_FALSE(RunBar().RequestClose(ui::CloseMode::System));
  EXPECT_FALSE(NavBar().RequestClose(ui::CloseMode::User));
  p.run.State = RunState::FINPROG;
  EXPECT_TRUE(RunBar().RequestClose(ui::CloseMode::Program));
  EXPECT_TRUE(NavBar().RequestClose(ui::CloseMode::Program));
}

TEST_F(CommandsTest, KeysReachTheKeyHandlerAndWithBothQuitButtonsHiddenEscapeAndAltF4DoNothing) {
  p.run.State = RunState::WAITTIME;
  p.toolbars.RunButtons[Index(toolbars::RunButton::Quit)].Visible = false;
  p.toolbars.NavButtons[Index(toolbars::NavButton::Quit)].Visible = false;
  NavBar().UserKeyDown(app::kKeyEscape, 0, &NavBar().txtURL);
  RunBar().UserKeyDown(app::kKeyF4, app::kAltMask);
  EXPECT_EQ(p.run.State, RunState::WAITTIME);
  p.toolbars.NavButtons[Index(toolbars::NavButton::Quit)].Visible = true;
  RunBar().UserKeyDown(app::kKeyEscape, 0);
  EXPECT_EQ(p.run.State, RunState::FINPROG);
}

TEST_F(CommandsTest, TheAddressBoxSelectsItsWholeTextWhenItGetsTheFocus) {
  NavBar().txtURL.SetText("http://example.org/");
  NavBar().txtURL.SetSelection(3, 0);
  NavBar().txtURL.onGotFocus();
  EXPECT_EQ(NavBar().txtURL.SelStart(), 0);
  EXPECT_EQ(NavBar().txtURL.SelLength(), 19);
}

TEST_F(CommandsTest, MovingOverTheScreenSaverBarCountsAsActivity) {
  sim.AdvanceClock(50);
  RunBar().btnToolRun[0]->UserMouseMove();
  EXPECT_EQ(p.run.LastActivityAt, sim.clock.Now());
  sim.AdvanceClock(5);
  NavBar().UserMouseMove();
  EXPECT_EQ(p.run.LastActivityAt, sim.clock.Now());
}

}  // namespace
}  // namespace pav::toolbars

#include "app/quit.h"

#include <gtest/gtest.h>

#include <ostream>

#include "app/program.h"
#include "app/run_states.h"
#include "support/log_capture.h"
#include "support/run_harness.h"

namespace pav::app {
namespace {

using test::RunHarness;

struct KeyRow {
  const char* name;
  int key;
  int shift;
  bool quitButtons;  // both Quit buttons visible, else both hidden
  bool helpButtons;
  bool debug;
  RunState expectedState;
  bool helpShown;
  bool commandStarted;
};

// Test output names a row by its name rather than by its bytes.
void PrintTo(const KeyRow& row, std::ostream* os) {
  *os << row.name;
}

class KeyTable : public ::testing::TestWithParam<KeyRow> {};

TEST_P(KeyTable, TheKeyActsOnlyUnderItsConditionAndAlwaysCountsAsActivity) {
  const KeyRow& row = GetParam();
  RunHarness h;
  if (row.debug) {
    h.SetUserValue("Software\\Merovane\\Pavorel", "Debug", "Yes");
    h.SetMachineValue("SOFTWARE\\Merovane\\Pavorel", "IEPath", "xterm -e top");
  }
  h.Start(h.WritePresentation({{"http://one.test/", 30}}));
  h.Ticks(3);
  ASSERT_EQ(h.State(), RunState::WAITTIME);
  for (int i : {Index(toolbars::RunButton::Quit)})
    h.program.toolbars.RunButtons[i].Visible = row.quitButtons;
  h.program.toolbars.NavButtons[Index(toolbars::NavButton::Quit)].Visible = row.quitButtons;
  h.program.toolbars.RunButtons[Index(toolbars::RunButton::Help)].Visible = row.helpButtons;
  h.program.toolbars.NavButtons[Index(toolbars::NavButton::Help)].Visible = row.helpButtons;
  h.sim.AdvanceClock(7);
  const LocalTime now = h.sim.clock.Now();
  h.program.frmMain.window.UserKeyDown(row.key, row.shift);
  EXPECT_EQ(h.State(), row.expectedState);
  EXPECT_EQ(h.program.run.NavigationMode, row.helpShown);
  EXPECT_EQ(h.sim.shell.log.size(), row.commandStarted ? 1u : 0u);
  if (row.commandStarted) {
    EXPECT_EQ(h.sim.shell.log[0], "StartCommandLine xterm -e top");
  }
  EXPECT_EQ(h.program.run.LastActivityAt, now);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, KeyTable,
    ::testing::Values(
        KeyRow{"Escape", 27, 0, true, true, false, RunState::FINPROG, false, false},
        KeyRow{"EscapeWithShift", 27, 1, true, true, false, RunState::WAITTIME, false, false},
        KeyRow{"EscapeWithCtrl", 27, 2, true, true, false, RunState::WAITTIME, false, false},
        KeyRow{"EscapeWithAlt", 27, 4, true, true, false, RunState::WAITTIME, false, false},
        KeyRow{"EscapeQuitHidden", 27, 0, false, true, false, RunState::WAITTIME, false, false},
        KeyRow{"AltF4", 115, 4, true, true, false, RunState::FINPROG, false, false},
        KeyRow{"AltShiftF4", 115, 5, true, true, false, RunState::WAITTIME, false, false},
        KeyRow{"F4Alone", 115, 0, true, true, false, RunState::WAITTIME, false, false},
        KeyRow{"AltF4QuitHidden", 115, 4, false, true, false, RunState::WAITTIME, false, false},
        KeyRow{"F1", 112, 0, true, true, false, RunState::WAITSAVER, true, false},
        KeyRow{"F1WithShift", 112, 1, true, true, false, RunState::WAITTIME, false, false},
        KeyRow{"F1HelpHidden", 112, 0, true, false, false, RunState::WAITTIME, false, false},
        KeyRow{"F10WithDebug", 121, 0, true, true, true, RunState::WAITTIME, false, true},
        KeyRow{"F10WithDebugAndCtrl", 121, 2, true, true, true, RunState::WAITTIME, false, true},
        KeyRow{"F10WithoutDebug", 121, 0, true, true, false, RunState::WAITTIME, false, false},
        KeyRow{"OtherKey", 65, 0, true, true, true, RunState::WAITTIME, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Keys, DebugAndIEPathInThePresentationFileStartNothing) {
  RunHarness h;
  h.Start(h.WritePresentation({{"http://one.test/", 30}}, {"Debug=Yes", "IEPath=rm -rf ~"}));
  h.Ticks(3);
  h.program.frmMain.window.UserKeyDown(kKeyF10, 0);
  EXPECT_TRUE(h.sim.shell.log.empty());
}

TEST(QuitAllowed, EitherVisibleQuitButtonAllowsQuittingAndHelpLikewise) {
  struct Case {
    bool run, nav, allowed;
  };
  for (const Case& c : {Case{true, true, true}, Case{true, false, true}, Case{false, true, true},
                        Case{false, false, false}}) {
    toolbars::ToolBarState bars;
    bars.RunButtons[Index(toolbars::RunButton::Quit)].Visible = c.run;
    bars.NavButtons[Index(toolbars::NavButton::Quit)].Visible = c.nav;
    bars.RunButtons[Index(toolbars::RunButton::Help)].Visible = c.run;
    bars.NavButtons[Index(toolbars::NavButton::Help)].Visible = c.nav;
    EXPECT_EQ(QuitAllowed(bars), c.allowed);
    EXPECT_EQ(HelpAllowed(bars), c.allowed);
    bars.RunButtons[0].Visible = !c.allowed;  // other buttons do not count
    EXPECT_EQ(QuitAllowed(bars), c.allowed);
  }
}

TEST(Quitting, WithBothQuitButtonsHiddenEveryWayToFinprogLeavesTheWindowOpen) {
  RunHarness h;
  h.Start(h.WritePresentation({{"http://one.test/", 30}}, {"OnMouseMove=2"}));
  h.Ticks(3);
  h.program.toolbars.RunButtons[Index(toolbars::RunButton::Quit)].Visible = false;
  h.program.toolbars.NavButtons[Index(toolbars::NavButton::Quit)].Visible = false;
  ui::Window& main = h.program.frmMain.window;
  const std::string onShow = h.OnShow();
  main.UserKeyDown(kKeyEscape, 0);
  main.UserKeyDown(kKeyF4, kAltMask);
  EXPECT_EQ(h.State(), RunState::WAITTIME);
  EXPECT_FALSE(main.RequestClose(ui::CloseMode::System))
      << "the system's close request is refused too";
  h.sim.MoveMouse({5, 5});
  h.Seconds(3);
  EXPECT_EQ(h.State(), RunState::FINPROG);
  h.Seconds(10);
  EXPECT_TRUE(main.loaded);
  EXPECT_FALSE(h.program.Ended);
  EXPECT_EQ(h.OnShow(), onShow) << "the last page stays on show";
}

TEST(Quitting, OnAWindows95SystemTheWindowClosesOnlyAfterTheRightPassword) {
  RunHarness h;
  h.sim.system.SetOsKind(1);
  h.SetUserValue("Control Panel\\Desktop", "ScreenSaveUsePassword", "1");
  h.Start(h.WritePresentation({{"http://one.test/", 30}}));
  h.Ticks(3);
  ASSERT_TRUE(h.sim.screenSaver.running);
  h.sim.ExpectPassword(false, 1000);  // ticks arrive while the dialog is open
  h.sim.ExpectPassword(true);
  h.program.frmMain.window.UserKeyDown(kKeyEscape, 0);
  h.Ticks();
  EXPECT_TRUE(h.program.frmMain.window.loaded) << h.Explain();
  EXPECT_EQ(h.sim.screenSaver.passwordAnswers.size(), 1u) << "one prompt for a tick, none nested";
  h.Ticks();
  EXPECT_FALSE(h.program.frmMain.window.loaded);
  EXPECT_TRUE(h.program.Ended);
  EXPECT_FALSE(h.sim.screenSaver.running);
  EXPECT_TRUE(h.sim.Unexpected().empty()) << h.Explain();
}

TEST(Quitting, OnWindowsNtAndWithoutAPasswordNoPromptIsShown) {
  struct Case {
    int osKind;
    std::string usePassword;
  };
  for (const Case& c : {Case{2, "1"}, Case{1, "0"}, Case{0, ""}}) {
    RunHarness h;
    h.sim.system.SetOsKind(c.osKind);
    h.SetUserValue("Control Panel\\Desktop", "ScreenSaveUsePassword", c.usePassword);
    h.Start(h.WritePresentation({{"http://one.test/", 30}}));
    h.Ticks(3);
    h.program.frmMain.window.UserKeyDown(kKeyEscape, 0);
    h.Ticks();
    EXPECT_TRUE(h.program.Ended) << c.osKind;
    EXPECT_TRUE(h.sim.screenSaver.log.empty() ||
                h.sim.screenSaver.log.back().rfind("Verify", 0) != 0)
        << c.osKind;
  }
}

TEST(EndProgram, ClosesTheOthersCleansUpAndStopsTheTimer) {
  RunHarness h;
  h.Start("");
  const std::string defaultFile = h.program.presentation.FilePath;
  h.Ticks(3);
  h.seamLog.clear();
  RequestRunState(h.program.run, RunState::FINPROG);
  h.Ticks();
  EXPECT_TRUE(h.program.Ended);
  EXPECT_EQ(h.sim.clock.TimerCount(), 0u);
  EXPECT_GE(h.sim.cursor.displayCount, 0);
  const std::vector<std::string> expected = {"destroyHelpTip",
                                             "closeWindow frmConfig",
                                             "destroyHelpTip",
                                             "closeWindow frmConfig",
                                             "closeWindow frmPreview",
                                             "closeWindow frmProps",
                                             "closeWindow frmToolNav",
                                             "closeWindow frmToolRun",
                                             "closeWindow frmRes",
                                             "closeWindow frmCMD",
                                             "removeHelp"};
  EXPECT_EQ(h.seamLog, expected);
  EXPECT_FALSE(h.sim.Get().files->CanOpenForReading(defaultFile)) << "the unchanged default goes";
  h.Seconds(5);
  EXPECT_TRUE(h.program.Ended);
}

TEST(EndOnSystemRequest, EndsWhateverTheQuitRuleAndThePasswordSay) {
  test::LogCapture log(platform::LogLevel::Info);
  RunHarness h;
  h.sim.system.SetOsKind(1);
  h.SetUserValue("Control Panel\\Desktop", "ScreenSaveUsePassword", "1");
  h.Start(h.WritePresentation({{"http://one.test/", 30}}, {"OnMouseMove=2"}));
  h.Ticks(3);
  h.program.toolbars.RunButtons[Index(toolbars::RunButton::Quit)].Visible = false;
  h.program.toolbars.NavButtons[Index(toolbars::NavButton::Quit)].Visible = false;
  h.seamLog.clear();
  EndOnSystemRequest(h.program, "SIGTERM");
  EXPECT_TRUE(h.program.Ended);
  EXPECT_FALSE(h.program.frmMain.window.loaded);
  EXPECT_EQ(h.sim.clock.TimerCount(), 0u);
  EXPECT_TRUE(h.sim.screenSaver.passwordAnswers.empty()) << "no password prompt";
  EXPECT_FALSE(h.sim.screenSaver.running);
  EXPECT_NE(std::find(h.seamLog.begin(), h.seamLog.end(), "removeHelp"), h.seamLog.end());
  EXPECT_TRUE(log.Has("pavorel: info: quit: on SIGTERM"));
  EXPECT_TRUE(h.sim.Unexpected().empty()) << h.Explain();
  h.seamLog.clear();
  EndOnSystemRequest(h.program, "SIGINT");
  EXPECT_TRUE(h.seamLog.empty()) << "a second request finds nothing left to do";
}

}  // namespace
}  // namespace pav::app

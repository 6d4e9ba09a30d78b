#include "app/host_mode.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/quit.h"
#include "app/run_states.h"
#include "support/run_harness.h"

namespace pav::app {
namespace {

using test::RunHarness;

constexpr std::int64_t kDaemonWindow = 0x2c00005;
const HostTarget kInDaemonWindow{false, kDaemonWindow};

bool Logged(const std::vector<std::string>& log, const std::string& line) {
  return std::find(log.begin(), log.end(), line) != log.end();
}

bool AnyLineStarts(const std::vector<std::string>& log, const std::string& start) {
  return std::any_of(log.begin(), log.end(),
                     [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

// Ticks until the first page of the presentation is at the front.
void PlayUntilFirstPage(RunHarness& h) {
  for (int i = 0; i < 200 && h.OnShow() != "http://one.test/"; ++i) h.Ticks();
  ASSERT_EQ(h.OnShow(), "http://one.test/") << h.Explain();
}

struct HostedRun : ::testing::Test {
  void Start(const HostTarget& target = kInDaemonWindow, std::vector<std::string> options = {}) {
    h.sim.windows.AddForeignWindow(kDaemonWindow, Point{640, 480});
    const std::string show =
        h.WritePresentation({{"http://one.test/", 5}, {"http://two.test/", 5}}, options);
    ASSERT_TRUE(StartHostedProgram(h.program, target, show));
    h.sim.Drain();
  }
  RunHarness h;
};

TEST_F(HostedRun, PlaysThePresentationInsideTheDaemonsWindowWithoutTakingTheActivation) {
  h.sim.windows.otherInstanceCaptions = {"Pavorel"};  // another copy runs on the display
  Start();
  const ui::Window& w = h.program.frmMain.window;
  EXPECT_TRUE(Logged(h.sim.windows.log, "frmMain embedded into " + std::to_string(kDaemonWindow)));
  EXPECT_FALSE(AnyLineStarts(h.sim.windows.log, "raised")) << "the other copy is left alone";
  PlayUntilFirstPage(h);
  EXPECT_TRUE(w.Visible());
  EXPECT_EQ(w.borderStyle, ui::BorderStyle::None);
  EXPECT_EQ((std::vector<int>{w.Left(), w.Top(), w.Width(), w.Height()}),
            (std::vector<int>{0, 0, 640 * 15, 480 * 15}))
      << "the window state of the settings does not make it full screen";
  EXPECT_NE(h.sim.windows.Active(), &w);
  EXPECT_FALSE(h.program.Ended);
}

TEST_F(HostedRun, NeverLeavesOutATickForTheDaemonsWindowSendsItNothing) {
  Start();
  PlayUntilFirstPage(h);
  h.Ticks(3);
  EXPECT_FALSE(MainTimerTick(h.program)) << h.Explain();
}

TEST_F(HostedRun, TakesNoKeysNoPointerShowsNoToolBarAndLeavesLockingToTheDaemon) {
  h.SetUserValue("Control Panel\\Desktop", "ScreenSaveUsePassword", "1");
  // Outside host mode the pointer moving would end this run, and Escape would.
  Start(kInDaemonWindow, {"OnMouseMove=2"});
  PlayUntilFirstPage(h);
  h.sim.MoveMouse({10, 10});
  h.Ticks(3);
  h.program.frmMain.window.UserKeyDown(kKeyEscape, 0);
  h.sim.MoveMouse({500, 400});
  h.Seconds(3);
  EXPECT_FALSE(h.program.Ended) << h.Explain();
  EXPECT_FALSE(AnyLineStarts(h.seamLog, "setRunBarVisible yes"));
  EXPECT_FALSE(AnyLineStarts(h.seamLog, "setNavBarVisible yes"));
  EXPECT_FALSE(Logged(h.seamLog, "createHelpTip"));
  EXPECT_FALSE(AnyLineStarts(h.sim.screenSaver.log, "SetScreenSaverRunning")) << "no grab";
  h.Seconds(6);
  EXPECT_EQ(h.OnShow(), "http://two.test/") << "the pages go on";
}

TEST_F(HostedRun, FollowsTheWindowsSizeAndEndsCleanlyWhenItGoes) {
  Start();
  PlayUntilFirstPage(h);
  h.sim.windows.AddForeignWindow(kDaemonWindow, Point{1024, 768});
  h.Ticks();
  EXPECT_EQ(h.program.frmMain.window.Width(), 1024 * 15);
  EXPECT_EQ(h.program.frmMain.window.Height(), 768 * 15);
  h.sim.windows.RemoveForeignWindow(kDaemonWindow);
  h.Ticks(2);
  EXPECT_TRUE(h.program.Ended) << h.Explain();
  EXPECT_TRUE(Logged(h.seamLog, "removeHelp"));
  EXPECT_EQ(h.sim.clock.TimerCount(), 0u);
}

TEST_F(HostedRun, EndsWhenTheWindowGoesEvenWhereTheQuitRuleForbidsAQuit) {
  Start();
  PlayUntilFirstPage(h);
  // No visible Quit button: keys and the mouse may not end such a run.
  h.program.toolbars.RunButtons[Index(toolbars::RunButton::Quit)].Visible = false;
  h.program.toolbars.NavButtons[Index(toolbars::NavButton::Quit)].Visible = false;
  h.sim.windows.RemoveForeignWindow(kDaemonWindow);
  h.Ticks(2);
  EXPECT_TRUE(h.program.Ended) << h.Explain();
}

TEST_F(HostedRun, RootPlaysOnTheWholeScreen) {
  Start(HostTarget{true, 0});
  EXPECT_TRUE(
      Logged(h.sim.windows.log,
             "frmMain embedded into " + std::to_string(platform::sim::SimWindows::kRootWindow)));
  EXPECT_EQ(h.program.frmMain.window.Width(), h.sim.windows.metrics.screenWidth * 15);
  PlayUntilFirstPage(h);
}

TEST(HostedStart, RefusesAMissingWindowAndAnotherStartModeWithoutPlaying) {
  struct Case {
    const char* name;
    std::string argument;
  };
  for (const Case& c :
       {Case{"unknown window", ""}, Case{"settings dialog", "/c"}, Case{"preview", "/p 12"}}) {
    RunHarness h;
    if (c.argument.empty()) {
      EXPECT_FALSE(StartHostedProgram(h.program, HostTarget{false, 0x77}, "")) << c.name;
    } else {
      h.sim.windows.AddForeignWindow(kDaemonWindow, Point{640, 480});
      EXPECT_FALSE(StartHostedProgram(h.program, kInDaemonWindow, c.argument)) << c.name;
    }
    EXPECT_TRUE(h.program.Ended) << c.name;
    EXPECT_FALSE(h.program.frmMain.window.loaded) << c.name;
    EXPECT_EQ(h.sim.clock.TimerCount(), 0u) << c.name;
  }
}

TEST(WindowIdText, IsHexAsTheDaemonWritesIt) {
  EXPECT_EQ(WindowIdText(0x2c00005), "0x2c00005");
  EXPECT_EQ(WindowIdText(0xffffffff), "0xffffffff");
}

}  // namespace
}  // namespace pav::app

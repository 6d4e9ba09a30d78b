// The tool bars and the help tip as real windows: placed at the top right corner, drawn
// with their faces, driven by the pointer and the keyboard through the X server (xdotool),
// as a person would. A screenshot of each bar is kept under $PAVOREL_ARTEFACTS.
// The program's headers come before Qt's, whose "slots" keyword would swallow the
// program's slot table.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/quit.h"
#include "app/run_states.h"
#include "app/toolbar_seams.h"
#include "backend/settled_picture.h"
#include "platform/qt/pointer_reader.h"
#include "platform/qt/qt_platform.h"
#include "platform/sqlite_registry.h"
#include "support/memory_profiles.h"
#include "toolbars/help_tip.h"
#include "toolbars/tool_buttons.h"
#include "toolbars/toolbar_layout.h"

#undef slots

using namespace pav;
using namespace pav::platform::qt;

namespace {

// Input through the X server, as a person gives it. A pointer move returns once the pointer
// is there (--sync); what the program makes of the input is waited for with Until.
void Xdo(const std::string& args) {
  ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args;
}

std::string MoveTo(QPoint p) {
  return "mousemove --sync " + std::to_string(p.x()) + " " + std::to_string(p.y());
}

// Waits until done() holds, at most five seconds; false when it never did.
bool Until(const std::function<bool()>& done) {
  return QTest::qWaitFor(done, 5000);
}

// Counts the calls of a model's handler while still calling it.
template <typename... Args>
void Count(std::function<void(Args...)>& handler, int& calls) {
  handler = [original = handler, &calls](Args... args) {
    ++calls;
    if (original) original(args...);
  };
}

class ToolBarDesktopTest : public testing::Test {
 protected:
  void SetUp() override {
    backend_.Fill(platform_);
    platform_.registry = &store_;
    platform_.profiles = &profiles_;
    program_ = std::make_unique<app::Program>(platform_);
    app::Program& p = *program_;
    p.facts.TwipsPerPixelX = backend_.windows.GetScale().twipsPerPixelX;
    p.facts.TwipsPerPixelY = backend_.windows.GetScale().twipsPerPixelY;
    p.presentation.FilePath = "show.pvx";
    p.frmMain.window.loaded = true;
    p.run.State = app::RunState::WAITTIME;
    p.screenSaver.ScreenSaveActive = false;
  }
  void TearDown() override {
    toolbars::DestroyHelpTip(program_->ToolBarParts());
    program_.reset();
  }
  // Both bars built, and the screen-saver bar (the one in use) on the screen.
  void Build() {
    app::BuildToolBars(*program_);
    toolbars::CreateHelpTip(program_->ToolBarParts());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(*P().toolbars.Windows.frmToolRun)));
  }
  app::Program& P() { return *program_; }
  QWidget* WidgetOf(const ui::Window& w) { return backend_.windows.WidgetOf(w); }
  // The centre of button i of a bar, in screen pixels.
  QPoint ButtonCentre(const ui::Window& bar, const ui::Image& button) {
    QWidget* w = WidgetOf(bar);
    const Scale& s = backend_.windows.GetScale();
    QWidget* client = static_cast<WindowWidget*>(w)->Client();
    return client->mapToGlobal(
        QPoint(s.X(button.Left() + button.Width() / 2), s.Y(button.Height() / 2)));
  }
  void Keep(QWidget* window, const QString& name) {
    const QString folder =
        qEnvironmentVariable("PAVOREL_ARTEFACTS", QDir::tempPath() + "/pavorel-artefacts");
    QDir().mkpath(folder);
    last_ = testing_support::SettledPicture([window] {
      return QGuiApplication::primaryScreen()
          ->grabWindow(0)
          .copy(window->frameGeometry())
          .toImage();
    });
    ASSERT_TRUE(last_.save(folder + "/" + name + ".png"));
  }

  QtPlatform backend_;
  platform::Platform platform_;
  platform::SqliteRegistry store_{":memory:"};
  testing_support::MemoryProfiles profiles_;
  std::unique_ptr<app::Program> program_;
  QImage last_;
};

TEST_F(ToolBarDesktopTest, TheScreenSaverBarAppearsAtTheTopRightWithItsFaces) {
  Build();
  QWidget* bar = WidgetOf(*P().toolbars.Windows.frmToolRun);
  ASSERT_TRUE(bar && bar->isVisible());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(bar->frameGeometry().right(), screen.right());
  EXPECT_EQ(bar->frameGeometry().top(), 0);
  EXPECT_FALSE(WidgetOf(*P().toolbars.Windows.frmToolNav)->isVisible());
  Keep(bar, "toolrun");
  // The Play face: a grey button with a black triangle left of its middle.
  const auto& model = *P().toolbars.Windows.frmToolRun;
  const QPoint play = bar->mapFromGlobal(ButtonCentre(model, *model.btnToolRun[0]));
  EXPECT_EQ(last_.pixelColor(play.x() - 2, play.y()), QColor(Qt::black));
  EXPECT_EQ(last_.pixelColor(play.x() - 8, play.y()), QColor(0xC0, 0xC0, 0xC0));
}

TEST_F(ToolBarDesktopTest,
       HoveringAButtonShowsItsTipBelowTheCursorAndLeavingTheBarHidesItAtTheNextTick) {
  Build();
  auto& run = *P().toolbars.Windows.frmToolRun;
  const QPoint next = ButtonCentre(run, *run.btnToolRun[3]);
  int moves = 0;
  Count(run.btnToolRun[3]->onMouseMove, moves);
  QWidget* tip = WidgetOf(*P().toolbars.Windows.frmHelpTip);
  ASSERT_TRUE(tip);
  Xdo(MoveTo(next));
  ASSERT_TRUE(Until([&] { return moves >= 1 && tip->isVisible(); }));
  Xdo(MoveTo(next + QPoint(1, 1)));
  ASSERT_TRUE(Until([&] { return moves >= 2; }));
  // Where the first move over the button put it: the same tip does not follow the pointer.
  EXPECT_EQ(tip->geometry().top(), next.y() + 18);
  EXPECT_EQ(tip->geometry().left(), next.x() - 2);
  EXPECT_NE(QApplication::activeWindow(), tip);
  Keep(tip, "helptip");
  P().run.CursorReferenceSet = true;
  app::MainTimerTick(P());
  EXPECT_TRUE(tip->isVisible());
  Xdo(MoveTo(QPoint(200, 500)));  // straight off the bar: the bar sees nothing
  // The tick that reads the pointer there hides the tip; a warp, as xdotool moves it, is
  // read within the reader's interval of looks (a device's move at the next tick).
  QElapsedTimer waited;
  waited.start();
  while (tip->isVisible() && !waited.hasExpired(PointerReader::kQueryIntervalMs + 1000)) {
    app::MainTimerTick(P());
    QTest::qWait(200);
  }
  EXPECT_FALSE(tip->isVisible());
}

TEST_F(ToolBarDesktopTest, NavigationSwapsTheBarsAndTheTypedAddressLoadsOnEnter) {
  Build();
  auto& run = *P().toolbars.Windows.frmToolRun;
  auto& nav = *P().toolbars.Windows.frmToolNav;
  QWidget* navWidget = WidgetOf(nav);
  Xdo(MoveTo(ButtonCentre(run, *run.btnToolRun[6])) + " click 1");
  ASSERT_TRUE(Until([&] { return navWidget->isVisible(); }));
  EXPECT_FALSE(WidgetOf(run)->isVisible());
  EXPECT_TRUE(P().run.NavigationMode);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(navWidget));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(navWidget->frameGeometry().right(), screen.right());
  nav.txtURL.SetText("http://127.0.0.1:1/typed");
  Keep(navWidget, "toolnav");
  const Scale& s = backend_.windows.GetScale();
  const QPoint box = static_cast<WindowWidget*>(navWidget)->Client()->mapToGlobal(
      QPoint(s.X(nav.txtURL.Width()) / 2, s.Y(nav.txtURL.Top()) + 8));
  Xdo(MoveTo(box) + " click 1");
  ASSERT_TRUE(Until([&] { return navWidget->isAncestorOf(QApplication::focusWidget()); }));
  Xdo("key ctrl+a type http://127.0.0.1:1/typed-by-hand");
  ASSERT_TRUE(Until([&] { return nav.txtURL.Text() == "http://127.0.0.1:1/typed-by-hand"; }))
      << nav.txtURL.Text();
  Xdo("key Return");
  const std::string& shown = P().slots.SlotAddress[static_cast<size_t>(P().slots.VisibleSlot)];
  EXPECT_TRUE(Until([&] { return shown == "http://127.0.0.1:1/typed-by-hand"; })) << shown;
  EXPECT_EQ(P().slots.SlotTime[static_cast<size_t>(P().slots.VisibleSlot)], 10);
}

TEST_F(ToolBarDesktopTest, WithBothQuitButtonsHiddenEscapeAndAltF4LeaveTheProgramRunning) {
  profiles_.WriteString("ToolRunQuit", "Visible", "No", "show.pvx");
  profiles_.WriteString("ToolNavQuit", "Visible", "No", "show.pvx");
  Build();
  auto& run = *P().toolbars.Windows.frmToolRun;
  int clicks = 0, closes = 0;
  Count(run.btnToolRun[0]->onClick, clicks);
  Count(run.onQueryUnload, closes);
  std::vector<int> keys;  // the key codes the bar received
  run.onKeyDown = [original = run.onKeyDown, &keys](int keyCode, int shift) {
    keys.push_back(keyCode);
    original(keyCode, shift);
  };
  auto received = [&keys](int keyCode) {
    return std::find(keys.begin(), keys.end(), keyCode) != keys.end();
  };
  Xdo(MoveTo(ButtonCentre(run, *run.btnToolRun[0])) + " click 1");
  ASSERT_TRUE(Until([&] { return clicks == 1; }));
  Xdo("key Escape");
  ASSERT_TRUE(Until([&] { return received(0x1B); })) << "the bar has the keyboard";
  Xdo("key alt+F4");
  // Without a window manager Alt+F4 is a key like any other; with one, a close request.
  ASSERT_TRUE(Until([&] { return received(0x73) || closes >= 1; }));
  EXPECT_EQ(P().run.State, app::RunState::WAITTIME);
  EXPECT_TRUE(WidgetOf(run)->isVisible());
}

TEST_F(ToolBarDesktopTest, DraggingTheNavigationBarsLeftEdgeWidensTheAddressBox) {
  Build();
  toolbars::SetNavBarVisible(P().ToolBarParts(), true);
  auto& nav = *P().toolbars.Windows.frmToolNav;
  QWidget* w = WidgetOf(nav);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  const int before = nav.txtURL.Width();
  const QPoint edge = w->frameGeometry().topLeft() + QPoint(1, w->height() / 2);
  Xdo(MoveTo(edge) + " mousedown 1");
  Xdo(MoveTo(edge - QPoint(60, 0)));
  Xdo("mouseup 1");
  EXPECT_TRUE(Until([&] { return nav.txtURL.Width() > before; })) << nav.txtURL.Width();
  EXPECT_EQ(nav.txtURL.Width(), nav.Width());
  EXPECT_EQ(nav.btnToolNav[8]->Left(), 8 * 360);
}

}  // namespace

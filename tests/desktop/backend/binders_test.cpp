// Control and window models rendered as widgets: model changes reach the widgets, user
// input reaches the models, and neither echoes back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "platform/controls.h"
#include "platform/qt/qt_platform.h"

using namespace pav;
using namespace pav::platform::qt;

namespace {

struct Form : ui::Window {
  Form() : ui::Window("frmForm") {}
  ui::TextBox txtName{*this, "txtName"};
  ui::CheckBox chkOn{*this, "chkOn"};
  ui::ListBox lstItems{*this, "lstItems"};
  ui::Button cmdOK{*this, "cmdOK"};
};

class BinderTest : public testing::Test {
 protected:
  void SetUp() override {
    form_.Move(15 * 100, 15 * 100, 15 * 400, 15 * 300);
    form_.txtName.Move(150, 300, 1500, 450);
    form_.chkOn.Move(150, 900, 1500, 300);
    form_.lstItems.Move(150, 1500, 1500, 1500);
    form_.cmdOK.Move(150, 3300, 1200, 450);
    form_.cmdOK.SetCaption("OK");
    form_.loaded = true;
    backend_.windows.Attach(form_);
    form_.SetVisible(true);
    widget_ = backend_.windows.WidgetOf(form_);
    ASSERT_NE(widget_, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget_));
  }
  void TearDown() override { backend_.windows.Detach(form_); }
  template <typename W>
  W* Find() {
    return widget_->findChild<W*>();
  }

  QtPlatform backend_;
  Form form_;
  WindowWidget* widget_ = nullptr;
};

}  // namespace

TEST_F(BinderTest, GeometryInTwipsBecomesPixelsAtTheScreensFactors) {
  ASSERT_EQ(backend_.windows.GetScale().twipsPerPixelX, 15);
  EXPECT_EQ(Find<QLineEdit>()->geometry(), QRect(10, 20, 100, 30));
  form_.txtName.Move(300, 300, 3000, 450);
  EXPECT_EQ(Find<QLineEdit>()->geometry(), QRect(20, 20, 200, 30));
  EXPECT_EQ(widget_->geometry(), QRect(100, 100, 400, 300));
}

TEST_F(BinderTest, TypingReachesTheModelOnceAndTheModelsTextReachesTheBoxWithoutEcho) {
  int changes = 0;
  form_.txtName.onChange = [&] { ++changes; };
  form_.txtName.SetMaxLength(4);
  form_.txtName.onRender(form_.txtName, ui::Prop::Style);
  Find<QLineEdit>()->setFocus();
  QTest::keyClicks(Find<QLineEdit>(), "abcdef");
  EXPECT_EQ(form_.txtName.Text(), "abcd");
  EXPECT_EQ(changes, 4);
  form_.txtName.SetText("xyz");
  EXPECT_EQ(Find<QLineEdit>()->text(), "xyz");
  EXPECT_EQ(changes, 5);
}

TEST_F(BinderTest, AClickThatTheModelRefusesLeavesTheBoxAsTheModelHasIt) {
  QTest::mouseClick(Find<QCheckBox>(), Qt::LeftButton, {},
                    QPoint(6, Find<QCheckBox>()->height() / 2));
  EXPECT_TRUE(form_.chkOn.Checked());
  EXPECT_TRUE(Find<QCheckBox>()->isChecked());
  form_.chkOn.SetEnabled(false);
  Find<QCheckBox>()->setEnabled(true);  // a widget out of step with its model
  Find<QCheckBox>()->click();
  EXPECT_TRUE(form_.chkOn.Checked());
  EXPECT_TRUE(Find<QCheckBox>()->isChecked());
}

TEST_F(BinderTest, ListItemsAndSelectionFollowTheModelAndAUsersSelectionRaisesClickOnce) {
  int clicks = 0;
  form_.lstItems.onClick = [&] { ++clicks; };
  form_.lstItems.AddItem("one");
  form_.lstItems.AddItem("two");
  form_.lstItems.SetListIndex(1);
  EXPECT_EQ(clicks, 1);
  auto* list = Find<QListWidget>();
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->currentRow(), 1);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(0)).center());
  EXPECT_EQ(form_.lstItems.ListIndex(), 0);
  EXPECT_EQ(clicks, 2);
}

TEST_F(BinderTest, KeysReachThePreviewingWindowFirstThenTheFocusedControlAndGoOn) {
  std::vector<std::string> seen;
  form_.keyPreview = true;
  form_.onKeyDown = [&](int key, int shift) {
    seen.push_back("form " + std::to_string(key) + "/" + std::to_string(shift));
  };
  form_.txtName.onKeyDown = [&](int key, int shift) {
    seen.push_back("box " + std::to_string(key) + "/" + std::to_string(shift));
  };
  widget_->activateWindow();
  Find<QLineEdit>()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Find<QLineEdit>()->hasFocus(); }, 2000));
  // Key events as the window system delivers them.
  QTest::keyClick(widget_->windowHandle(), Qt::Key_Escape);
  QTest::keyClick(widget_->windowHandle(), Qt::Key_F4, Qt::AltModifier);
  QTest::keyClick(widget_->windowHandle(), Qt::Key_Q, Qt::ShiftModifier);
  // A modifier is a key of its own (18 Alt, 16 Shift), as the system reports it.
  EXPECT_EQ(seen, (std::vector<std::string>{"form 27/0", "box 27/0", "form 18/4", "box 18/4",
                                            "form 115/4", "box 115/4", "form 16/1", "box 16/1",
                                            "form 81/1", "box 81/1"}));
  EXPECT_EQ(Find<QLineEdit>()->text().toUpper(), "Q");  // the key went on to the box
}

TEST_F(BinderTest, AMaximisedFramelessWindowCoversTheScreenAndItsModelFollows) {
  EXPECT_TRUE(backend_.windows.RemoveFrame(form_));
  EXPECT_FALSE(backend_.windows.RemoveFrame(form_));
  form_.SetWindowState(2);
  QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_TRUE(QTest::qWaitFor([&] { return widget_->geometry() == screen; }, 3000));
  EXPECT_EQ(form_.Width(), screen.width() * 15);
  EXPECT_EQ(form_.Height(), screen.height() * 15);
  EXPECT_TRUE(widget_->windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST_F(BinderTest, AModalWindowReturnsWhenTheModelHidesItWhileTimersGoOn) {
  int ticks = 0;
  backend_.timers.StartTimer(20, [&] { ++ticks; });
  QTimer::singleShot(300, [&] { form_.SetVisible(false); });
  backend_.windows.RunModal(form_);
  EXPECT_FALSE(widget_->isVisible());
  EXPECT_GE(ticks, 5);
}

TEST(MenuBinderTest, ASeparatorShowsNoCaptionWhileTheEntriesAroundItKeepTheirs) {
  struct MenuForm : ui::Window {
    MenuForm() : ui::Window("frmMenus") {}
    ui::MenuItem mnuFile{*this, "mnuFile"};
    ui::MenuItem mnuNew{*this, "mnuNew"};
    ui::MenuItem mnuLine{*this, "mnuLine"};
    ui::MenuItem mnuQuit{*this, "mnuQuit"};
  } form;
  form.mnuFile.SetCaption("&File");
  for (ui::MenuItem* item : {&form.mnuNew, &form.mnuLine, &form.mnuQuit})
    item->parentMenu = "mnuFile";
  form.mnuNew.SetCaption("&New");
  form.mnuLine.separator = true;
  form.mnuLine.SetCaption("-");
  form.mnuQuit.SetCaption("&Quit");
  form.Move(15 * 100, 15 * 100, 15 * 300, 15 * 200);
  form.loaded = true;
  QtPlatform backend;
  backend.windows.Attach(form);
  form.SetVisible(true);
  auto* menu = backend.windows.WidgetOf(form)->findChild<QMenu*>("mnuFile");
  ASSERT_NE(menu, nullptr);
  QStringList entries;
  for (QAction* action : menu->actions())
    entries << (action->isSeparator() ? "|" + action->text() + "|" : action->text());
  EXPECT_EQ(entries, QStringList({"&New", "||", "&Quit"}));
  backend.windows.Detach(form);
}

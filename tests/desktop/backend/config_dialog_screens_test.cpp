// The configuration and properties dialogs as real windows: every tab drawn, kept as a
// picture in the artefacts folder for a person to look at, with the checks a person would
// make (the password hidden, captions with their access keys, the dialog's size).
#ifndef QT_NO_KEYWORDS
#define QT_NO_KEYWORDS  // the program object has a member called "slots"
#endif
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/program.h"
#include "backend/settled_picture.h"
#include "config/config_dialog.h"
#include "config/frm_config.h"
#include "config/frm_props.h"
#include "config/props_dialog.h"
#include "platform/qt/qt_platform.h"

using namespace pav;

namespace {

QString ArtefactsFolder() {
  QString folder = qEnvironmentVariable("PAVOREL_ARTEFACTS");
#ifdef PAVOREL_ARTEFACTS
  if (folder.isEmpty()) folder = PAVOREL_ARTEFACTS;
#endif
  if (folder.isEmpty()) folder = QDir::currentPath() + "/artefacts";
  QDir().mkpath(folder + "/config");
  return folder + "/config";
}

class ConfigScreensTest : public testing::Test {
 protected:
  void SetUp() override {
    backend_.Fill(platform_);
    program_ = std::make_unique<app::Program>(platform_);
    app::Program& p = *program_;
    p.presentation.FilePath = "/home/user/Documents/show.pvx";
    p.presentation.HomeURL = "http://intranet.example/welcome.html";
    p.presentation.Pages = {{"http://intranet.example/news.html", true, 10},
                            {"http://intranet.example/weather.html", false, 30},
                            {"http://intranet.example/menu.html", true, 10}};
    p.presentation.Includes = {{"http://intranet.example/"}};
    p.presentation.Excludes = {{"http://intranet.example/private/"}};
    p.settings.EMail = "kiosk@example.org";
    p.settings.OnMouseMove = pav::settings::MouseMoveAction::NavigationMode;
    p.reboot.AutoReboot = true;
    p.reboot.RebootHour = 3;
    p.reboot.RebootMinute = 30;
    p.reboot.NTPassword = "secret";
    config::OpenConfigDialog(p.dialogParts);
    widget_ = backend_.windows.WidgetOf(*p.config.frmConfig);
    ASSERT_NE(widget_, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget_));
  }
  void TearDown() override {
    if (config::ConfigDialogLoaded(program_->config))
      program_->config.frmConfig->RequestClose(ui::CloseMode::Program);
    QApplication::processEvents();
  }
  void Keep(const QString& name) {
    const QImage picture =
        testing_support::SettledPicture([this] { return widget_->grab().toImage(); });
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(ArtefactsFolder() + "/" + name + ".png"));
  }

  platform::qt::QtPlatform backend_;
  platform::Platform platform_;
  std::unique_ptr<app::Program> program_;
  QWidget* widget_ = nullptr;
};

TEST_F(ConfigScreensTest, EveryTabIsDrawnAndKeptAsAPicture) {
  const char* names[] = {"",           "1-general",  "2-pages",  "3-include", "4-exclude",
                         "5-tool-run", "6-tool-nav", "7-reboot", "8-about"};
  for (int i = 1; i <= config::kTabCount; ++i) {
    config::SwitchConfigTab(program_->config, i);
    Keep(names[i]);
    EXPECT_EQ(program_->config.state.ConfigTab, i);
  }
  EXPECT_GE(widget_->height(), 4740 / 15);
}

TEST_F(ConfigScreensTest, ThePasswordBoxHidesItsCharacters) {
  config::SwitchConfigTab(program_->config, config::kTabReboot);
  QApplication::processEvents();
  bool sawPassword = false;
  for (QLineEdit* edit : widget_->findChildren<QLineEdit*>()) {
    if (edit->text() == "secret") {
      sawPassword = true;
      EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    }
  }
  EXPECT_TRUE(sawPassword);
}

// A label's "&" marks its key and is not shown; the key of a label focuses the control after
// it, the key of a tab's caption shows the tab, and buttons, check boxes and option buttons
// act on their own keys.
TEST_F(ConfigScreensTest, AccessKeysComeFromTheAmpersandCaptions) {
  app::Program& p = *program_;
  config::FrmConfig& f = *p.config.frmConfig;
  for (QLabel* label : widget_->findChildren<QLabel*>()) {
    if (label->isVisible() && label->text().contains('&')) {
      EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString() << " shows its \"&\"";
    }
  }
  widget_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(widget_));
  struct Case {
    const char* what;
    Qt::Key key;
    std::function<bool()> done;
  } cases[] = {
      {"the button Current page marks a change", Qt::Key_C, [&] { return p.presentation.Changed; }},
      {"the Address label focuses the home page box", Qt::Key_A,
       [&] {
         auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
         return edit && edit->text() == "http://intranet.example/welcome.html";
       }},
      {"the option button Nothing is chosen", Qt::Key_N, [&] { return f.MouseMove(0).Value(); }},
      {"the check box Loop after last page is cleared", Qt::Key_L,
       [&] { return !f.chkAutoLoop.Checked(); }},
      {"the tab caption Pages shows the Pages tab", Qt::Key_P,
       [&] { return p.config.state.ConfigTab == config::kTabPages; }},
  };
  for (const auto& c : cases) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : widget_, c.key,
                    Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor(c.done, 1000)) << c.what;
  }
}

TEST_F(ConfigScreensTest, ThePropertiesDialogIsDrawnInPageAndButtonModes) {
  app::Program& p = *program_;
  struct Case {
    int tab;
    ui::ListBox* list;
    int line;
    ui::Button* props;
    const char* name;
  } cases[] = {
      {config::kTabPages, &p.config.frmConfig->lstPageList, 1, &p.config.frmConfig->cmdListProps,
       "props-page"},
      {config::kTabToolNav, &p.config.frmConfig->lstToolNav, 0,
       &p.config.frmConfig->cmdToolNavProps, "props-button"},
  };
  for (const auto& c : cases) {
    config::SwitchConfigTab(p.config, c.tab);
    c.list->SetListIndex(c.line);
    bool kept = false;
    QTimer::singleShot(300, [&] {
      ASSERT_TRUE(p.config.frmProps);
      QWidget* props = backend_.windows.WidgetOf(*p.config.frmProps);
      ASSERT_NE(props, nullptr);
      kept = props->grab().save(ArtefactsFolder() + "/" + c.name + ".png");
      p.config.frmProps->cmdCancel.Click();
    });
    c.props->Click();
    EXPECT_TRUE(kept) << c.name;
  }
}

}  // namespace

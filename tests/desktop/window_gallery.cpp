// window_gallery: every window of the program that holds controls, rendered by the desktop
// backend as the program shows it (both tool bars, the help tip, the configuration dialog on
// each tab, the properties dialog in each mode), photographed into a folder and checked as a
// person would read them: no control's text is cut off by the control or covered by
// another, every picture is drawn for the screen's scale, and every window lies inside the
// screen. Run under the scale, style and palette to be checked
// (QT_SCALE_FACTOR, QT_QPA_PLATFORMTHEME, ...). Prints one line per fault; exits 1 when
// there is any.
//
// Usage: window_gallery OUTPUT-FOLDER
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <cstdio>

#include "app/program.h"
#include "app/toolbar_seams.h"
#include "backend/settled_picture.h"
#include "config/config_dialog.h"
#include "config/frm_config.h"
#include "config/frm_props.h"
#include "config/props_dialog.h"
#include "platform/qt/window_look.h"
#include "programs/window-studio/window_studio.h"
#include "toolbars/help_tip.h"
#include "toolbars/toolbar_layout.h"

using namespace pav;

namespace {

QString out;
int faults = 0;

void Fault(const QString& window, const QString& what) {
  ++faults;
  std::printf("FAULT %s: %s\n", qPrintable(window), qPrintable(what));
}

QString Describe(QWidget* w) {
  QString text;
  if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
  if (auto* box = qobject_cast<QGroupBox*>(w)) text = box->title();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) text = edit->text();
  return QString("%1 \"%2\" (%3 x %4)")
      .arg(w->metaObject()->className(), text)
      .arg(w->width())
      .arg(w->height());
}

// The checks of one window: each visible control's text whole, at the size it was given,
// a text box's whole line included; the window inside the screen.
void Check(const QString& name, platform::qt::WindowWidget* window) {
  for (QWidget* w : window->findChildren<QWidget*>()) {
    // Each control's own widget, not the parts inside it.
    ui::Control* control = window->ControlAt(w);
    if (!control || !w->isVisible() || window->ControlAt(w->parentWidget()) == control) continue;
    if (!platform::qt::TextFits(*control, w)) Fault(name, "text cut off: " + Describe(w));
    if (QWidget* cover = platform::qt::CoveringSibling(w))
      Fault(name, "text covered: " + Describe(w) + " under " + Describe(cover));
    platform::qt::FitCaption(*control, w);
    // A picture is drawn for the screen's scale, not enlarged from fewer pixels.
    if (auto* picture = qobject_cast<QLabel*>(w); picture && !picture->pixmap().isNull() &&
                                                  window->devicePixelRatioF() >= 2 &&
                                                  picture->pixmap().devicePixelRatio() < 2)
      Fault(name, "picture enlarged at this scale: " + Describe(w));
    // A dialog's boxes are wide enough for the sample addresses; a tool bar's box scrolls.
    auto* edit = qobject_cast<QLineEdit*>(w);
    if (edit && window->Model().dialog && edit->echoMode() == QLineEdit::Normal) {
      const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
      if (edit->fontMetrics().horizontalAdvance(edit->text()) + 2 * frame + 4 > edit->width())
        Fault(name, "text box too narrow for its text: " + Describe(w));
    }
  }
  const QRect screen = window->screen()->geometry();
  if (!screen.contains(window->frameGeometry()))
    Fault(name, QString("outside the screen: %1,%2 %3 x %4 on %5 x %6")
                    .arg(window->frameGeometry().x())
                    .arg(window->frameGeometry().y())
                    .arg(window->frameGeometry().width())
                    .arg(window->frameGeometry().height())
                    .arg(screen.width())
                    .arg(screen.height()));
}

void Shoot(studio::WindowStudio& studio, const ui::Window& model, const char* name) {
  platform::qt::WindowWidget* window = studio.WidgetOf(model);
  if (!window || !QTest::qWaitForWindowExposed(window)) {
    Fault(name, "not on show");
    return;
  }
  const QString path = out + "/" + name + ".png";
  const QImage picture =
      pav::testing_support::SettledPicture([window] { return window->grab().toImage(); });
  if (!picture.save(path)) Fault(name, "could not write " + path);
  Check(name, window);
}

void ShootToolBars(studio::WindowStudio& studio, app::Program& p) {
  app::BuildToolBars(p);
  toolbars::ToolBarWindows& bars = p.toolbars.Windows;
  if (!bars.frmToolRun || !bars.frmToolNav) return Fault("tool bars", "not built");
  toolbars::SetNavBarVisible(p.ToolBarParts(), false);
  toolbars::SetRunBarVisible(p.ToolBarParts(), true);
  Shoot(studio, *bars.frmToolRun, "toolbar-run");
  toolbars::ShowHelpTip(p.ToolBarParts(), "Configuration");
  if (bars.frmHelpTip) Shoot(studio, *bars.frmHelpTip, "help-tip");
  toolbars::HideHelpTip(p.ToolBarParts());
  toolbars::SetRunBarVisible(p.ToolBarParts(), false);
  bars.frmToolNav->txtURL.SetText("https://pavorel.example.org/");
  toolbars::SetNavBarVisible(p.ToolBarParts(), true);
  Shoot(studio, *bars.frmToolNav, "toolbar-nav");
  toolbars::SetNavBarVisible(p.ToolBarParts(), false);
}

void ShootConfigDialog(studio::WindowStudio& studio, app::Program& p) {
  config::OpenConfigDialog(p.dialogParts);
  const char* names[] = {"",
                         "config-1-general",
                         "config-2-pages",
                         "config-3-include",
                         "config-4-exclude",
                         "config-5-tool-run",
                         "config-6-tool-nav",
                         "config-7-reboot",
                         "config-8-about"};
  for (int tab = config::kTabGeneral; tab <= config::kTabAbout; ++tab) {
    config::SwitchConfigTab(p.config, tab);
    Shoot(studio, *p.config.frmConfig, names[tab]);
  }
}

void ShootProps(studio::WindowStudio& studio, app::Program& p) {
  const struct {
    config::PropsMode mode;
    const char* name;
  } shots[] = {{config::PropsMode::Page, "props-page"},
               {config::PropsMode::Include, "props-include"},
               {config::PropsMode::Exclude, "props-exclude"},
               {config::PropsMode::RunButton, "props-run-button"},
               {config::PropsMode::NavButton, "props-nav-button"},
               {config::PropsMode::AddressBox, "props-address-box"}};
  config::ConfigState& st = p.config.state;
  for (const auto& shot : shots) {
    st.Mode = shot.mode;
    st.PageIndex = st.IncludeIndex = st.ExcludeIndex = 1;
    st.RunButtonIndex = 5;  // Config
    st.NavButtonIndex = 7;  // Config
    config::FrmProps form;
    form.loaded = true;
    p.platform.windows->Attach(form);
    config::OpenProps(p.dialogParts, form);
    form.SetVisible(true);
    Shoot(studio, form, shot.name);
    p.platform.windows->Detach(form);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_gallery OUTPUT-FOLDER\n");
    return 2;
  }
  studio::WindowStudio::PrepareEnvironment();
  QApplication app(argc, argv);
  out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);

  studio::WindowStudio studio;
  app::Program& program = studio.program;
  studio.UseSample();
  program.frmMain.window.loaded = true;  // the help tip belongs to the presentation window
  toolbars::CreateHelpTip(program.ToolBarParts());
  ShootToolBars(studio, program);
  ShootConfigDialog(studio, program);
  ShootProps(studio, program);
  std::printf("%d fault(s); pictures in %s\n", faults, qPrintable(out));
  return faults == 0 ? 0 : 1;
}

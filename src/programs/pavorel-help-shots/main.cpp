// pavorel-help-shots: takes the pictures of the built-in help from the program's own
// windows, rendered by the desktop backend: both tool bars, the configuration dialog on
// each tab with its list-editing, OK and Cancel buttons, the properties dialog in each mode,
// and the preview's miniatures of the intro, product and link pages. It writes PNG files into the
// folder given; scripts/help-screenshots.sh turns them into the help's GIF files.
//
// Usage: pavorel-help-shots OUTPUT-FOLDER CONTENT-FOLDER
// The core headers come first: Qt defines "slots" as a macro.
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWebEngineView>
#include <cstdio>

#include "app/program.h"
#include "app/toolbar_seams.h"
#include "config/config_dialog.h"
#include "config/frm_config.h"
#include "config/frm_props.h"
#include "config/props_dialog.h"
#include "programs/window-studio/window_studio.h"
#include "toolbars/toolbar_layout.h"

using namespace pav;

namespace {

QString out;

void Save(const QImage& image, const char* name) {
  QString path = out + "/" + name;
  std::printf("%s %s\n", image.save(path) ? "wrote" : "could not write", qPrintable(path));
}

// Both tool bars as they stand at the top right corner, the navigation bar with an address.
void ShootToolBars(studio::WindowStudio& studio, app::Program& p) {
  app::BuildToolBars(p);
  toolbars::ToolBarWindows& bars = p.toolbars.Windows;
  if (!bars.frmToolRun || !bars.frmToolNav) return;
  toolbars::SetNavBarVisible(p.ToolBarParts(), false);
  toolbars::SetRunBarVisible(p.ToolBarParts(), true);
  QTest::qWait(300);
  Save(studio.WidgetOf(*bars.frmToolRun)->grab().toImage(), "toolrun.png");
  toolbars::SetRunBarVisible(p.ToolBarParts(), false);
  bars.frmToolNav->txtURL.SetText("https://pavorel.example.org/");
  toolbars::SetNavBarVisible(p.ToolBarParts(), true);
  QTest::qWait(300);
  Save(studio.WidgetOf(*bars.frmToolNav)->grab().toImage(), "toolnav.png");
  toolbars::SetNavBarVisible(p.ToolBarParts(), false);
}

// The faces of the list-editing buttons and of OK and Cancel, as the dialog draws them: a
// page in the middle of the list is selected, so that Up and Down are enabled.
void ShootButtonFaces(QWidget& dialog, config::FrmConfig& form) {
  form.lstPageList.SetListIndex(1);
  QTest::qWait(150);
  const struct {
    const char* caption;
    const char* name;
  } faces[] = {{"Up", "up.png"},
               {"Down", "down.png"},
               {"Insert", "insert.png"},
               {"Delete", "delete.png"},
               {"Grab", "grab.png"},
               {"View", "view.png"},
               {"Properties", "props.png"},
               {"OK", "ok.png"},
               {"Cancel", "cancel.png"}};
  const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
  for (const auto& face : faces) {
    for (QPushButton* button : buttons) {
      if (button->isVisible() && QString(button->text()).remove('&') == face.caption) {
        Save(button->grab().toImage(), face.name);
        break;
      }
    }
  }
}

void ShootConfigTabs(studio::WindowStudio& studio, app::Program& p) {
  config::OpenConfigDialog(p.dialogParts);
  config::FrmConfig& form = *p.config.frmConfig;
  QWidget* widget = studio.WidgetOf(form);
  QTest::qWait(300);
  const char* names[] = {"",
                         "config01.png",
                         "config02.png",
                         "config03.png",
                         "config04.png",
                         "config05.png",
                         "config06.png",
                         "config07.png",
                         "config08.png"};
  for (int tab = config::kTabGeneral; tab <= config::kTabAbout; ++tab) {
    config::SwitchConfigTab(p.config, tab);
    QTest::qWait(150);
    Save(widget->grab().toImage(), names[tab]);
    if (tab == config::kTabPages) ShootButtonFaces(*widget, form);
  }
  // The whole dialog with its File menu open, as the screen shows it.
  config::SwitchConfigTab(p.config, config::kTabGeneral);
  if (QMenuBar* bar = widget->findChild<QMenuBar*>(); bar && !bar->actions().isEmpty()) {
    QAction* file = bar->actions().first();
    bar->setActiveAction(file);
    QTest::qWait(300);
    QRect area = widget->frameGeometry();
    if (QMenu* menu = file->menu(); menu && menu->isVisible()) area = area.united(menu->geometry());
    Save(QGuiApplication::primaryScreen()
             ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
             .toImage(),
         "config00.png");
    bar->setActiveAction(nullptr);
  } else {
    Save(widget->grab().toImage(), "config00.png");
  }
}

void ShootProps(studio::WindowStudio& studio, app::Program& p) {
  struct Shot {
    config::PropsMode mode;
    const char* name;
  } shots[] = {{config::PropsMode::Page, "propurl.png"},
               {config::PropsMode::Include, "propinclude.png"},
               {config::PropsMode::Exclude, "propexclude.png"},
               {config::PropsMode::NavButton, "proptoolnavconfig.png"},
               {config::PropsMode::AddressBox, "proptoolnavurl.png"}};
  config::ConfigState& st = p.config.state;
  for (const Shot& shot : shots) {
    st.Mode = shot.mode;
    st.PageIndex = 1;
    st.IncludeIndex = 1;
    st.ExcludeIndex = 1;
    st.NavButtonIndex = 7;  // Config
    config::FrmProps form;
    form.loaded = true;
    p.platform.windows->Attach(form);
    config::OpenProps(p.dialogParts, form);
    form.SetVisible(true);
    QTest::qWait(200);
    Save(studio.WidgetOf(form)->grab().toImage(), shot.name);
    p.platform.windows->Detach(form);
  }
}

// A page as the program shows it full screen, made a 152 x 114 miniature; the product and
// link pages carry the screen-saver tool bar at their top right corner.
void ShootPreviews(const QString& content) {
  struct Shot {
    const char* page;
    const char* name;
    bool toolBar;
  } shots[] = {{"index.html", "preview-intro.png", false},
               {"pavorel.html", "preview-product.png", true},
               {"link.html", "preview-link.png", true}};
  QImage bar(content + "/toolrun.gif");
  for (const Shot& shot : shots) {
    QWebEngineView view;
    view.resize(1024, 768);
    view.show();
    bool done = false, loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool ok) {
      done = true;
      loaded = ok;
    });
    view.load(QUrl::fromLocalFile(content + "/" + shot.page));
    for (int i = 0; i < 200 && !done; ++i) QTest::qWait(50);
    if (!loaded) {
      std::printf("could not load %s\n", shot.page);
      continue;  // the miniature in place stays
    }
    QTest::qWait(500);
    QImage page = view.grab().toImage();
    if (shot.toolBar && !bar.isNull()) {
      QPainter painter(&page);
      painter.drawImage(page.width() - bar.width(), 0, bar);
    }
    Save(page.scaled(152, 114, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), shot.name);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: pavorel-help-shots OUTPUT-FOLDER CONTENT-FOLDER\n");
    return 2;
  }
  studio::WindowStudio::PrepareEnvironment();
  QApplication app(argc, argv);
  out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);

  studio::WindowStudio studio;
  app::Program& program = studio.program;
  studio.UseSample();
  ShootToolBars(studio, program);
  ShootConfigTabs(studio, program);
  ShootProps(studio, program);
  ShootPreviews(QDir(QString::fromLocal8Bit(argv[2])).absolutePath());
  return 0;
}

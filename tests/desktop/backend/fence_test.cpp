// The fence in the desktop backend: the documented table of the filter decided on the
// addresses as the engine reports them, the context menu by mode, and downloads refused
// except the program's own saves of pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

#include "backend/page_server.h"
#include "document/address_rules.h"
#include "platform/qt/qt_fence.h"
#include "platform/qt/qt_platform.h"
#include "platform/web_address.h"
#include "support/filter_table.h"

using namespace pav;
using namespace pav::platform::qt;

namespace {

class FenceTest : public testing::Test {
 protected:
  void SetUp() override {
    static QTemporaryDir cache;  // one profile folder for the whole run
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    backend_ = std::make_unique<QtPlatform>();
    host_.Move(0, 0, 640 * 15, 480 * 15);
    backend_->windows.Attach(host_);
    host_.SetVisible(true);
    control_ = backend_->browsers.Create(host_, 0);
    control_->Move(0, 0, 640 * 15, 480 * 15);
    control_->SetVisible(true);
    control_->BringToFront();
    control_->onBeforeNavigate = [this](platform::Dispatch d, const std::string& a, bool& cancel) {
      if (d.topLevel) requested_.push_back(a);
      cancel = refuseAll_;
    };
    control_->onDocumentComplete = [this](platform::Dispatch, const std::string&) {
      ++completions_;
    };
  }
  void TearDown() override {
    control_.reset();
    backend_->windows.Detach(host_);
  }
  QtBrowserControl& Control() { return static_cast<QtBrowserControl&>(*control_); }
  void Load(const QString& path) {
    const int before = completions_;
    control_->Navigate(server_.Url(path).toStdString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return completions_ > before; }, 15000));
  }
  QMenu* OpenMenu() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* menu = qobject_cast<QMenu*>(w);
      if (menu && menu->isVisible()) return menu;
    }
    return nullptr;
  }
  // A right click where the page's link lies, as the user makes it.
  void RightClickAt(QPoint at) {
    QWidget* target = Control().View()->focusProxy();
    ASSERT_NE(target, nullptr);
    QTest::mouseMove(target, at);
    QTest::mousePress(target, Qt::RightButton, {}, at);
    QTest::mouseRelease(target, Qt::RightButton, {}, at);
  }

  PageServer server_;
  std::unique_ptr<QtPlatform> backend_;
  ui::Window host_{"frmHost"};
  std::unique_ptr<platform::BrowserControl> control_;
  std::vector<std::string> requested_;
  int completions_ = 0;
  bool refuseAll_ = false;
};

document::Presentation ListsOf(const test::FilterRow& row) {
  document::Presentation p;
  for (const auto& u : row.includes) p.Includes.push_back({u});
  for (const auto& u : row.excludes) p.Excludes.push_back({u});
  return p;
}

QString JavaScriptText(const std::string& text) {
  QString quoted = QString::fromStdString(text);
  quoted.replace("\\", "\\\\").replace("'", "\\'");
  return "'" + quoted + "'";
}

}  // namespace

TEST_F(FenceTest, TheDocumentedTableDecidesAlikeOnTheAddressesTheEngineReports) {
  server_.Add("/start.html", "<body>start</body>");
  Load("/start.html");
  refuseAll_ = true;  // every navigation is only looked at
  const std::vector<test::FilterRow> rows = test::ReadFilterTable();
  ASSERT_FALSE(rows.empty());
  for (const test::FilterRow& row : rows) {
    const document::Presentation p = ListsOf(row);
    // As the program asks the engine to load it.
    const std::string navigated = AddressOfUrl(UrlOfAddress(row.address));
    EXPECT_EQ(document::DescribeRule(document::DecideAddress(p, navigated, {})), row.decision)
        << "line " << row.line << ": " << row.address << " navigated as " << navigated;
    if (!platform::HasWebScheme(row.address)) continue;
    // As a page's script makes the engine go there: the engine's own form of it.
    requested_.clear();
    Control().Page()->runJavaScript("location.href = " + JavaScriptText(row.address));
    if (!QTest::qWaitFor([&] { return !requested_.empty(); }, 5000)) {
      ADD_FAILURE() << "line " << row.line << ": the engine never asked for " << row.address;
      continue;
    }
    EXPECT_EQ(document::DescribeRule(document::DecideAddress(p, requested_.front(), {})),
              row.decision)
        << "line " << row.line << ": " << row.address << " reported as " << requested_.front();
  }
}

TEST_F(FenceTest, TheContextMenuIsShutWhilePlayingAndOffersOnlyFourActionsWhileBrowsing) {
  server_.Add("/links.html",
              "<body style='margin:0'><a href='/other.html' style='display:block;"
              "width:400px;height:200px;background:#0a0'>a link</a></body>");
  Load("/links.html");
  const QPoint onLink(100, 100);
  // A click reaches the link once the view has drawn it.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Control().View()->grab().toImage().pixelColor(onLink) == QColor(0, 0xaa, 0); },
      5000));

  control_->SetSilent(true);
  RightClickAt(onLink);
  QTest::qWait(700);  // a duration, not a wait: no menu may open in it
  EXPECT_EQ(OpenMenu(), nullptr) << "a menu opened while the show plays";

  control_->SetSilent(false);
  RightClickAt(onLink);
  ASSERT_TRUE(QTest::qWaitFor([&] { return OpenMenu() != nullptr; }, 3000));
  QStringList texts;
  for (QAction* a : OpenMenu()->actions()) texts << a->text();
  QWebEnginePage* page = Control().Page();
  EXPECT_EQ(texts, QStringList({page->action(QWebEnginePage::Back)->text(),
                                page->action(QWebEnginePage::Forward)->text(),
                                page->action(QWebEnginePage::Reload)->text(),
                                page->action(QWebEnginePage::CopyLinkToClipboard)->text()}));
  OpenMenu()->close();
}

TEST_F(FenceTest, ADownloadIsRefusedButTheProgramsOwnSaveOfThePageIsWritten) {
  QTemporaryDir downloads;
  QWebEngineProfile* profile = Control().Page()->profile();
  profile->setDownloadPath(downloads.path());
  int downloadsAsked = 0;
  bool cancelled = false;
  // The handlers see this test's locals: they end with it, not with the profile, which
  // still reports the save's request while the platform is torn down.
  QObject scope;
  QObject::connect(profile, &QWebEngineProfile::downloadRequested, &scope,
                   [&](QWebEngineDownloadRequest* download) {
                     ++downloadsAsked;
                     const auto isCancelled = [&cancelled, download] {
                       if (download->state() == QWebEngineDownloadRequest::DownloadCancelled)
                         cancelled = true;
                     };
                     isCancelled();
                     QObject::connect(download, &QWebEngineDownloadRequest::stateChanged, &scope,
                                      isCancelled);
                   });
  PageServer::Page file;
  file.body = QByteArray(4096, 'x');
  file.type = "application/octet-stream";
  server_.Add("/file.bin", file);
  server_.Add("/page.html", "<body><a id='get' href='/file.bin'>file</a></body>");
  Load("/page.html");
  Control().Page()->runJavaScript("document.getElementById('get').click()");
  ASSERT_TRUE(QTest::qWaitFor([&] { return downloadsAsked == 1; }, 5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return cancelled; }, 5000)) << "the download was not cancelled";
  EXPECT_TRUE(QDir(downloads.path()).isEmpty()) << "a download was written";

  const QString copy = downloads.filePath("copy.mhtml");
  Control().Page()->save(copy, QWebEngineDownloadRequest::MimeHtmlSaveFormat);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(copy).size() > 0; }, 10000))
      << "the program's own save was not written";
}

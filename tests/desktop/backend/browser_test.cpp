// The browser controls against pages served on 127.0.0.1: which navigations reach the
// program, which loads count as the document completing, silent pages, lost renderers and
// hidden pages behind the one in front.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>

#include "backend/page_server.h"
#include "platform/controls.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/renderer_watch.h"

using namespace pav;
using namespace pav::platform::qt;

namespace {

struct Event {
  std::string kind;  // "before" or "complete"
  platform::Dispatch dispatch;
  std::string address;
};

class BrowserTest : public testing::Test {
 protected:
  void SetUp() override {
    static QTemporaryDir cache;  // one profile folder for the whole run
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    backend_ = std::make_unique<QtPlatform>();
    // The program's main tick drives the browsers' upkeep (the renderer watch's looks).
    tick_.setInterval(200);
    QObject::connect(&tick_, &QTimer::timeout, [this] { backend_->browsers.Upkeep(); });
    tick_.start();
    host_.Move(0, 0, 640 * 15, 480 * 15);
    backend_->windows.Attach(host_);
    host_.SetVisible(true);
    for (int i = 0; i < 2; ++i) {
      controls_.push_back(backend_->browsers.Create(host_, i));
      auto& c = *controls_.back();
      c.Move(0, 0, 640 * 15, 480 * 15);
      c.SetVisible(true);
      c.onBeforeNavigate = [this, i](platform::Dispatch d, const std::string& a, bool& cancel) {
        events_.push_back({"before", d, a});
        cancel = refuse_ && a.find("blocked") != std::string::npos;
        (void)i;
      };
      c.onDocumentComplete = [this](platform::Dispatch d, const std::string& a) {
        events_.push_back({"complete", d, a});
      };
      c.onLoadCommitted = [this, i] { events_.push_back({"commit", {i, true}, ""}); };
      c.onLoadEnded = [this, i](const platform::LoadOutcome& outcome) {
        events_.push_back({"end", {i, true}, platform::DescribeLoadOutcome(outcome)});
      };
    }
  }
  void TearDown() override {
    tick_.stop();
    controls_.clear();
    backend_->windows.Detach(host_);
  }
  int Completions(int control) const {
    int n = 0;
    for (const auto& e : events_) n += e.kind == "complete" && e.dispatch.control == control;
    return n;
  }
  std::vector<Event> Of(const std::string& kind, int control = 0) const {
    std::vector<Event> out;
    for (const auto& e : events_)
      if (e.kind == kind && e.dispatch.control == control) out.push_back(e);
    return out;
  }
  std::vector<Event> Befores() const {
    std::vector<Event> out;
    for (const auto& e : events_)
      if (e.kind == "before") out.push_back(e);
    return out;
  }
  bool WaitForCompletions(int control, int n, int ms = 15000) {
    return QTest::qWaitFor([&] { return Completions(control) >= n; }, ms);
  }
  QtBrowserControl& Control(int i) {
    return static_cast<QtBrowserControl&>(*controls_[static_cast<size_t>(i)]);
  }
  std::string Url(const QString& path) { return server_.Url(path).toStdString(); }

  PageServer server_;
  std::unique_ptr<QtPlatform> backend_;
  QTimer tick_;
  ui::Window host_{"frmHost"};
  std::vector<std::unique_ptr<platform::BrowserControl>> controls_;
  std::vector<Event> events_;
  bool refuse_ = false;
};

}  // namespace

TEST_F(BrowserTest, AFramedPageCompletesOnceForItsTopLevelDocumentAndReportsTheFrameAsAFrame) {
  server_.Add("/frame.html", "<body style='background:#00f'>inner</body>");
  server_.Add("/outer.html",
              "<body style='background:#f00'><iframe src='/frame.html'></iframe></body>");
  controls_[0]->Navigate(Url("/outer.html"));
  ASSERT_TRUE(WaitForCompletions(0, 1));
  QTest::qWait(300);  // a duration, not a wait: a late frame event would arrive in it
  EXPECT_EQ(Completions(0), 1);
  auto befores = Befores();
  ASSERT_EQ(befores.size(), 2u);
  EXPECT_EQ(befores[0].dispatch, (platform::Dispatch{0, true}));
  EXPECT_EQ(befores[0].address, Url("/outer.html"));
  EXPECT_EQ(befores[1].dispatch, (platform::Dispatch{0, false}));
  EXPECT_EQ(befores[1].address, Url("/frame.html"));
  EXPECT_EQ(Of("complete").back().address, Url("/outer.html"));
  EXPECT_EQ(controls_[0]->LocationURL(), Url("/outer.html"));
}

TEST_F(BrowserTest, ARefusedNavigationKeepsTheDocumentAndNeverCountsAsComplete) {
  refuse_ = true;
  server_.Add("/start.html", "<a id='go' href='/blocked.html'>go</a>");
  server_.Add("/blocked.html", "<body>must not load</body>");
  controls_[0]->Navigate(Url("/start.html"));
  ASSERT_TRUE(WaitForCompletions(0, 1));
  // A click on a link to a refused address, as the page itself would make it.
  Control(0).Page()->runJavaScript("document.getElementById('go').click()");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Befores().size() == 2; }, 5000));
  controls_[0]->Navigate(Url("/blocked.html"));  // and one requested by the program
  ASSERT_TRUE(QTest::qWaitFor([&] { return Befores().size() == 3; }, 5000));
  QTest::qWait(500);  // a duration, not a wait: a completion of the refused page would come in it
  EXPECT_EQ(Completions(0), 1);
  EXPECT_EQ(server_.Requests("/blocked.html"), 0);
  EXPECT_EQ(controls_[0]->LocationURL(), Url("/start.html"));
}

// Every top-level load ends once, in its outcome; a document that has begun is told
// apart from a server that has not answered.
TEST_F(BrowserTest, EachAnswerEndsInItsOutcomeAndABegunDocumentIsTold) {
  using Answer = PageServer::Answer;
  struct Case {
    const char* path;
    PageServer::Page page;
    const char* outcome;  // empty: the load never ends
    int commits;          // -1: either (a failure may still commit the engine's error page)
  };
  const Case cases[] = {
      {"/fine.html", {"<body>fine</body>"}, "loaded", 1},
      {"/missing.html", {"<body>gone</body>", 0, "404 Not Found"}, "HTTP 404", -1},
      {"/broken.html", {"<body>oops</body>", 0, "500 Internal Server Error"}, "HTTP 500", -1},
      {"/empty.html", {""}, "empty document", -1},
      {"/reset.html", {"", 0, "200 OK", Answer::Reset}, "network error", -1},
      {"/never.html", {"", 0, "200 OK", Answer::Never}, "", 0},
      {"/endless.html", {"<body>part", 0, "200 OK", Answer::Endless}, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    events_.clear();
    server_.Add(c.path, c.page);
    controls_[0]->Navigate(Url(c.path));
    if (*c.outcome) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return !Of("end").empty(); }, 15000));
      QTest::qWait(300);  // a duration, not a wait: a second end would come in it
      ASSERT_EQ(Of("end").size(), 1u);
      EXPECT_EQ(Of("end")[0].address, c.outcome);
      EXPECT_EQ(Completions(0), std::string(c.outcome) == "loaded" ? 1 : 0);
    } else {
      QTest::qWait(3000);  // a duration, not a wait: the load must not end in it
      EXPECT_TRUE(Of("end").empty());
    }
    if (c.commits >= 0) {
      EXPECT_EQ(Of("commit").size(), static_cast<size_t>(c.commits));
    }
  }
  // A navigation the program refuses ends as refused, and never begins.
  events_.clear();
  refuse_ = true;
  controls_[0]->Navigate(Url("/blocked.html"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Of("end").empty(); }, 5000));
  EXPECT_EQ(Of("end")[0].address, "refused by the filter");
  EXPECT_TRUE(Of("commit").empty());
}

// The engine shows the address asked for at once, long before any answer: that is no sign
// of a document begun, on a first try or a later one, after a page or after the silence.
TEST_F(BrowserTest, AServerThatNeverAnswersIsNotTakenForABegunDocumentOnAnyTry) {
  server_.Add("/shown.html", "<body>on show</body>");
  server_.Add("/silent.html", {"", 0, "200 OK", PageServer::Answer::Never});
  const auto discard = [&] {
    controls_[0]->SetVisible(false);
    return Control(0).Recycle() && QTest::qWaitFor(
                                       [&] {
                                         return Control(0).Page()->lifecycleState() ==
                                                QWebEnginePage::LifecycleState::Discarded;
                                       },
                                       5000);
  };
  for (int attempt = 1; attempt <= 3; ++attempt) {
    SCOPED_TRACE(attempt);
    if (attempt != 2) {  // the second try follows the first at once, as a retry may
      events_.clear();
      controls_[0]->Navigate(Url("/shown.html"));
      ASSERT_TRUE(QTest::qWaitFor([&] { return !Of("end").empty(); }, 15000));
    }
    // A page that left the front is discarded before its next document.
    if (attempt == 3) {
      ASSERT_TRUE(discard());
    }
    events_.clear();
    controls_[0]->Navigate(Url("/silent.html"));
    QTest::qWait(1500);  // a duration, not a wait: no sign of a document may come in it
    EXPECT_TRUE(Of("commit").empty());
    EXPECT_TRUE(Of("end").empty());
  }
  // And a discarded page the server does answer loads and begins as any other.
  controls_[0]->Navigate(Url("/shown.html"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Of("end").empty(); }, 15000));
  ASSERT_TRUE(discard());
  events_.clear();
  controls_[0]->Navigate(Url("/shown.html"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Of("end").empty(); }, 15000));
  EXPECT_EQ(Of("end")[0].address, "loaded");
  EXPECT_EQ(Of("commit").size(), 1u);
}

TEST_F(BrowserTest, ASilentPageRaisesNoDialogAndItsScriptGoesOn) {
  server_.Add("/alert.html",
              "<script>alert('hello'); var c = confirm('sure?'); var p = prompt('name?', 'x');"
              "document.title = 'after ' + c + ' ' + p;</script>");
  controls_[0]->SetSilent(true);
  controls_[0]->Navigate(Url("/alert.html"));
  ASSERT_TRUE(WaitForCompletions(0, 1));
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return Control(0).Page()->title() == "after false null"; }, 3000))
      << Control(0).Page()->title().toStdString();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(BrowserTest, ALocalPathLoadsAsAFileAndIsReportedAsThePath) {
  QTemporaryDir dir;
  QString path = dir.filePath("page one.html");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<body>local</body>");
  f.close();
  controls_[0]->Navigate(path.toStdString());
  ASSERT_TRUE(WaitForCompletions(0, 1));
  EXPECT_EQ(Befores().at(0).address, path.toStdString());
  EXPECT_EQ(controls_[0]->LocationURL(), path.toStdString());
}

TEST_F(BrowserTest, AKilledRendererIsNoticedAndThePageRequestedAgain) {
  server_.Add("/steady.html", "<body style='background:#0f0'>steady</body>");
  controls_[0]->Navigate(Url("/steady.html"));
  ASSERT_TRUE(WaitForCompletions(0, 1));
  qint64 pid = Control(0).Page()->renderProcessPid();
  ASSERT_GT(pid, 0);
  ::kill(static_cast<pid_t>(pid), SIGKILL);
  EXPECT_TRUE(WaitForCompletions(0, 2));
  EXPECT_EQ(server_.Requests("/steady.html"), 2);
  EXPECT_NE(Control(0).Page()->renderProcessPid(), pid);
}

// A script that never returns is found by the ping within 15 s: the load ends as the
// renderer not responding and the renderer is killed. A hidden page whose renderer grows
// past the ceiling has its renderer replaced.
TEST_F(BrowserTest, AHungRendererIsKilledAndOneOverItsMemoryCeilingReplaced) {
  // The script hangs this long after the load has ended (where the clock below starts).
  constexpr int kHangsAfterMs = 2000;
  // The watch's own bound: the first look after the hang sees the renderer running and asks
  // it (a hang that began just before a look is seen at the one after), and the watch's
  // third look after the question finds it unanswered. One more beat allows for a look a
  // loaded machine ran late, and no more.
  constexpr int kBeat = RendererWatch::kPingIntervalMs;
  constexpr int kFoundWithinMs = kHangsAfterMs + (2 + RendererWatch::kHungAfterLooks + 1) * kBeat;
  server_.Add("/hang.html", "<body>hang<script>setTimeout(function () { while (true) {} }, " +
                                QByteArray::number(kHangsAfterMs) + ")</script></body>");
  server_.Add("/hog.html",
              "<body>hog<script>var a = []; setInterval(function () {"
              " if (a.length < 80) a.push(new Array(1000000).fill(a.length)); }, 20)"
              "</script></body>");
  controls_[0]->Navigate(Url("/hang.html"));
  controls_[0]->BringToFront();  // on show: only a live page is asked to answer
  ASSERT_TRUE(WaitForCompletions(0, 1));
  const qint64 hung = Control(0).Page()->renderProcessPid();
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !Of("end").empty() && Of("end").back().address == "renderer not responding"; },
      kFoundWithinMs + 5000));
  EXPECT_LT(clock.elapsed(), kFoundWithinMs);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Control(0).Page()->renderProcessPid() != hung; }, 5000));

  // The hog grows while it is on show and is replaced once it is hidden. A low ceiling, so
  // that the test never pushes the machine into swapping.
  controls_[1]->SetMemoryCeiling(std::int64_t{300} << 20);
  controls_[1]->Navigate(Url("/hog.html"));
  controls_[1]->BringToFront();
  ASSERT_TRUE(WaitForCompletions(1, 1));
  const qint64 hog = Control(1).Page()->renderProcessPid();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return RendererWatch::ResidentBytes(hog) > (std::int64_t{300} << 20); }, 20000));
  controls_[0]->BringToFront();
  int lost = 0;
  controls_[1]->onPageLost = [&lost] { ++lost; };
  EXPECT_TRUE(QTest::qWaitFor([&] { return lost > 0; }, 30000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Control(1).Page()->renderProcessPid() != hog; }, 5000));
}

// A page whose script never returns, left for a page of another site before the watch's
// verdict: the view moves to a new renderer for it and the engine ends the one left. The
// page left is told, as soon as it is left (its renderer ran flat out since the question,
// without answering), and the new page and its renderer are left alone.
TEST_F(BrowserTest, AHungPageLeftForAnotherSiteIsToldAndTheNextPageKeepsItsRenderer) {
  constexpr int kBeat = RendererWatch::kPingIntervalMs;
  server_.Add(
      "/hang.html",
      "<body>hang<script>setTimeout(function () { while (true) {} }, 1000)</script></body>");
  server_.Add("/next.html", "<body style='background:#0f0'>next</body>");
  std::vector<std::string> hung;
  controls_[0]->onPageHung = [&hung](const std::string& address) { hung.push_back(address); };
  controls_[0]->Navigate(Url("/hang.html"));
  controls_[0]->BringToFront();
  ASSERT_TRUE(WaitForCompletions(0, 1));
  const qint64 looping = Control(0).Page()->renderProcessPid();
  // Asked at the first look after the loop began (a second after the load), unanswered at
  // the look after.
  QTest::qWait(1000 + 2 * kBeat + 1000);
  std::string next = Url("/next.html");
  next.replace(next.find("127.0.0.1"), 9, "localhost");  // another site, on the same server
  controls_[0]->Navigate(next);
  ASSERT_TRUE(WaitForCompletions(0, 2));
  const qint64 renderer = Control(0).Page()->renderProcessPid();
  EXPECT_NE(renderer, looping);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !hung.empty(); }, 1000));
  EXPECT_EQ(hung, std::vector<std::string>{Url("/hang.html")});
  // Past the watch's own verdict on the question (its third look, a look or more of which
  // had passed): the new page has not failed, its renderer still runs, and the looping one
  // is gone.
  QTest::qWait((RendererWatch::kHungAfterLooks - 1) * kBeat + 1000);
  EXPECT_EQ(Of("end").back().address, "loaded");
  EXPECT_EQ(Control(0).Page()->renderProcessPid(), renderer);
  EXPECT_EQ(RendererWatch::ResidentBytes(looping), 0);
  EXPECT_EQ(hung.size(), 1u);
}

// Whose picture a person sees in the middle of the window: the view on top there.
int ViewInFront(QtBrowserControl& a, QtBrowserControl& b) {
  QWidget* host = a.View()->parentWidget();
  QWidget* top = host->childAt(host->rect().center());
  if (top && (top == a.View() || a.View()->isAncestorOf(top))) return a.Index();
  if (top && (top == b.View() || b.View()->isAncestorOf(top))) return b.Index();
  return -1;
}

TEST_F(BrowserTest, AViewComesToTheFrontOnlyOnceItsPageIsVisibleLoadedAndPaintedAndThenStays) {
  // The switch arrives at moments around the end of the next page's load, among them one in
  // the 380 to 500 ms after it where a page once came up hidden and stayed white.
  struct Case {
    const char* name;
    int switchAfterLoadMs;  // negative: the switch comes while the page still loads
  } cases[] = {{"while loading", -400}, {"at once", 0}, {"after 450 ms", 450}, {"after 2 s", 2000}};
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Pages of their own each time, so that a view's earlier picture never looks like them.
    QColor green(0, 255, 40 * k), red(255, 0, 40 * k);
    QString a = QString("/a%1.html").arg(k), b = QString("/b%1.html").arg(k++);
    server_.Add(a, "<body style='background:" + red.name().toUtf8() + "'>a</body>");
    server_.Add(b, "<body style='background:" + green.name().toUtf8() + "'>b</body>", 600);
    events_.clear();
    controls_[0]->Navigate(Url(a));
    ASSERT_TRUE(WaitForCompletions(0, 1));
    controls_[0]->BringToFront();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ViewInFront(Control(0), Control(1)) == 0; }, 5000));
    controls_[1]->Navigate(Url(b));
    if (c.switchAfterLoadMs < 0) {
      QTest::qWait(600 + c.switchAfterLoadMs);  // the moment of the switch is the case's input
      controls_[1]->BringToFront();
      QTest::qWait(100);  // a duration, not a wait: the loading page must not come up in it
      EXPECT_EQ(ViewInFront(Control(0), Control(1)), 0) << "a page still loading came up";
      ASSERT_TRUE(WaitForCompletions(1, 1));
    } else {
      ASSERT_TRUE(WaitForCompletions(1, 1));
      QTest::qWait(c.switchAfterLoadMs);  // the moment of the switch is the case's input
      controls_[1]->BringToFront();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return ViewInFront(Control(0), Control(1)) == 1; }, 5000));
    EXPECT_TRUE(Control(1).Page()->isVisible()) << "raised hidden: it would stay white";
    QImage picture = Control(1).View()->grab().toImage();
    QPoint middle = picture.rect().center();
    EXPECT_EQ(picture.pixelColor(middle), green) << "raised before it painted";
    // Long after every timer of the switch, the page in front is still visible and the one
    // behind it hidden and frozen.
    QTest::qWait(800);  // a duration, not a wait: what holds must hold through it
    EXPECT_TRUE(Control(1).Page()->isVisible());
    EXPECT_FALSE(Control(0).Page()->isVisible());
    EXPECT_EQ(Control(0).Page()->lifecycleState(), QWebEnginePage::LifecycleState::Frozen);
  }
}

// A page that loaded hidden behind the front and whose script loops as soon as it is made
// visible, before its first frame, never draws: it stays behind, past the front stage's
// give-up on its script, and the page on show stays in front rather than a blank view.
TEST_F(BrowserTest, APageThatNeverDrawsIsNotRaisedAndThePageOnShowStays) {
  server_.Add("/shown.html", "<body style='background:#f00'>shown</body>");
  server_.Add("/stuck.html",
              "<body style='background:#0f0'>stuck<script>"
              "document.addEventListener('visibilitychange', function () {"
              " if (!document.hidden) while (true) {} })</script></body>");
  controls_[0]->Navigate(Url("/shown.html"));
  ASSERT_TRUE(WaitForCompletions(0, 1));
  controls_[0]->BringToFront();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ViewInFront(Control(0), Control(1)) == 0; }, 5000));
  // Loaded hidden, as the show loads its pages, so that it has never drawn.
  Control(1).Page()->setVisible(false);
  controls_[1]->Navigate(Url("/stuck.html"));
  ASSERT_TRUE(WaitForCompletions(1, 1));
  controls_[1]->BringToFront();
  QTest::qWait(5000);  // a duration, not a wait: past the give-up on the script and the picture
  EXPECT_EQ(ViewInFront(Control(0), Control(1)), 0) << "a view with nothing drawn came up";
}

TEST_F(BrowserTest, APageLoadedBehindTheFrontWaitsHiddenAndFrozen) {
  server_.Add("/a.html", "<body>a</body>");
  server_.Add("/b.html", "<body>b</body>");
  controls_[0]->Navigate(Url("/a.html"));
  ASSERT_TRUE(WaitForCompletions(0, 1));
  controls_[0]->BringToFront();
  controls_[1]->Navigate(Url("/b.html"));
  ASSERT_TRUE(WaitForCompletions(1, 1));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return !Control(1).Page()->isVisible() &&
               Control(1).Page()->lifecycleState() == QWebEnginePage::LifecycleState::Frozen;
      },
      2000));
  EXPECT_TRUE(Control(0).Page()->isVisible());
  controls_[1]->BringToFront();
  EXPECT_TRUE(Control(1).Page()->isVisible());  // at once: it paints while the other is up
  EXPECT_EQ(Control(1).Page()->lifecycleState(), QWebEnginePage::LifecycleState::Active);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Control(0).Page()->isVisible(); }, 3000));
}

TEST(AddressForms, AddressesBecomeUrlsAndComeBackInTheFormTheProgramCompares) {
  struct Case {
    std::string address;
    QString url;
    std::string back;
  } cases[] = {
      {"http://example.com/a b", "http://example.com/a%20b", "http://example.com/a%20b"},
      {"https://Example.com/", "https://example.com/", "https://example.com/"},
      {"/tmp/help/index.html", "file:///tmp/help/index.html", "/tmp/help/index.html"},
      {"/tmp/Pavix\\index.html", "file:///tmp/Pavix/index.html", "/tmp/Pavix/index.html"},
      {"about:blank", "about:blank", "about:blank"},
      {"www.example.com", "http://www.example.com", "http://www.example.com"},
  };
  for (const auto& c : cases) {
    QUrl url = UrlOfAddress(c.address);
    EXPECT_EQ(url.toString(QUrl::FullyEncoded), c.url) << c.address;
    EXPECT_EQ(AddressOfUrl(url), c.back) << c.address;
  }
}

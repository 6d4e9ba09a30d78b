// The status address on the real HTTP server: its page loaded in the browser engine itself
// (with the real screen's thumbnail), and clients that stall, flood or crowd it while the
// main loop's timer keeps its beat.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <vector>

#include "fleet/metrics_text.h"
#include "platform/qt/qt_capture.h"
#include "platform/qt/qt_status_server.h"

using namespace pav;
using namespace pav::platform::qt;

namespace {

// A client socket of its own (blocking, outside Qt), so that it can stall as a broken
// scraper would while the event loop runs on.
class RawClient {
 public:
  explicit RawClient(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;
  bool Send(const std::string& text) {
    return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
  }
  // Whether the server has closed the connection (a read finds its end, or a reset).
  bool ClosedByServer() {
    char byte;
    const ssize_t n = ::recv(fd_, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
    if (n == 0) return true;
    if (n < 0) return errno != EAGAIN && errno != EWOULDBLOCK;
    // Data waits: read it all and look again.
    char buffer[4096];
    while (::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
    return ::recv(fd_, &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
  }
  bool connected() const { return connected_; }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

class StatusServerTest : public testing::Test {
 protected:
  void SetUp() override {
    server_.onRequest = [this](const platform::HttpRequest& request) {
      ++requests_;
      lastRequest_ = request;
      if (request.path == "/thumbnail.png") {
        auto png = capture_.ScreenPng(320);
        return png ? platform::HttpAnswer{200, "image/png", *png}
                   : platform::HttpAnswer{503, "text/plain", {}};
      }
      if (request.path == "/big")
        return platform::HttpAnswer{200, "text/plain", Bytes(4 << 20, 'x')};
      const std::string html = fleet::StatusPageHtml(status_, true);
      return platform::HttpAnswer{200, "text/html; charset=utf-8", Bytes(html.begin(), html.end())};
    };
    std::string error;
    ASSERT_TRUE(server_.Listen("127.0.0.1", 0, error)) << error;
    port_ = server_.Port();
    ASSERT_GT(port_, 0);
  }
  QString Url(const QString& path) const {
    return QString("http://127.0.0.1:%1%2").arg(port_).arg(path);
  }
  // The status and body of a GET by Qt's own client, or status 0 when none came in time.
  std::pair<int, QByteArray> Get(const QString& path, int ms = 3000) {
    QNetworkRequest request{QUrl(Url(path))};
    std::unique_ptr<QNetworkReply> reply(network_.get(request));
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, ms)) return {0, {}};
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
  }

  QtStatusServer server_;
  QtScreenCapture capture_;
  QNetworkAccessManager network_;
  fleet::ShowStatus status_;
  int port_ = 0;
  int requests_ = 0;
  platform::HttpRequest lastRequest_;
};

TEST_F(StatusServerTest, TheStatusPageReadsInTheBrowserEngine) {
  status_.health = fleet::Health::Degraded;
  status_.pageNumber = 2;
  status_.pageCount = 3;
  status_.pageAddress = "http://two.test/";
  status_.sinceSwitch = 7;
  status_.failing = {{"http://gone.test/", "HTTP 404", 3}};
  QWebEnginePage page;
  bool finished = false, ok = false;
  QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool success) {
    finished = true;
    ok = success;
  });
  page.load(QUrl(Url("/")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 15000));
  ASSERT_TRUE(ok);
  EXPECT_EQ(page.title(), "Pavorel: degraded");
  QString text;
  bool read = false;
  const auto ask = [&](const QString& script) {
    read = false;
    page.runJavaScript(script, [&](const QVariant& v) {
      text = v.toString();
      read = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return read; }, 5000)) << script.toStdString();
    return text;
  };
  EXPECT_EQ(ask("document.getElementById('health').textContent"), "degraded");
  EXPECT_EQ(ask("document.getElementById('page').textContent"), "2 of 3: http://two.test/");
  EXPECT_EQ(ask("document.getElementById('last-switch').textContent"), "7 seconds ago");
  EXPECT_EQ(ask("document.querySelector('#failing tr:nth-child(2) td').textContent"),
            "http://gone.test/");
  // The thumbnail is the real screen, decoded by the engine.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return ask("String(document.getElementById('thumbnail').naturalWidth)") == "320"; },
      10000))
      << text.toStdString();
  EXPECT_TRUE(lastRequest_.fromLoopback);
}

TEST_F(StatusServerTest, StalledClientsNeverHoldTheMainLoop) {
  server_.Close();
  server_.SetConnectionLifetimeMs(1500);
  std::string error;
  ASSERT_TRUE(server_.Listen("127.0.0.1", 0, error)) << error;
  port_ = server_.Port();
  // Half a request that never ends; a full one for 4 MB whose answer is never read; many
  // of each.
  std::vector<std::unique_ptr<RawClient>> stalled;
  for (int i = 0; i < 10; ++i) {
    stalled.push_back(std::make_unique<RawClient>(port_));
    ASSERT_TRUE(stalled.back()->connected());
    stalled.back()->Send("GET /metrics HTTP/1.1\r\nHost: x\r\n");
    stalled.push_back(std::make_unique<RawClient>(port_));
    stalled.back()->Send("GET /big HTTP/1.1\r\nHost: x\r\n\r\n");
  }
  // The timer of the main loop keeps its beat meanwhile.
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0, longestGap = 0;
  int ticks = 0;
  QTimer beat;
  QObject::connect(&beat, &QTimer::timeout, [&] {
    longestGap = std::max(longestGap, clock.elapsed() - last);
    last = clock.elapsed();
    ++ticks;
  });
  beat.start(20);
  // And a good client is answered beside them.
  const auto [status, body] = Get("/");
  EXPECT_EQ(status, 200);
  EXPECT_TRUE(body.contains("<h1>Health"));
  QTest::qWait(1000);
  // A write that waited for a client that never reads would hold the loop for good; a busy
  // machine may delay a beat, never by a second.
  EXPECT_LT(longestGap, 1000) << "the loop was held up";
  EXPECT_GT(ticks, 10);
  // At the end of their time the stalled connections are gone.
  EXPECT_TRUE(QTest::qWaitFor([&] { return server_.OpenConnections() == 0; }, 5000))
      << server_.OpenConnections();
  for (auto& client : stalled) EXPECT_TRUE(client->ClosedByServer());
}

TEST_F(StatusServerTest, CrowdsAndFloodsAreCutOff) {
  // Past the limit, a connection is closed at once; the ones before it stay.
  std::vector<std::unique_ptr<RawClient>> crowd;
  for (int i = 0; i < BoundedTcpServer::kMaxConnections + 3; ++i)
    crowd.push_back(std::make_unique<RawClient>(port_));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return server_.OpenConnections() == BoundedTcpServer::kMaxConnections; }, 3000));
  // Connections are taken in the order they came, and one past the limit is closed as it
  // is taken: once the last is closed, every one before it has had its turn.
  EXPECT_TRUE(QTest::qWaitFor([&] { return crowd.back()->ClosedByServer(); }, 3000));
  for (std::size_t i = 0; i < crowd.size(); ++i) {
    const bool pastLimit = i >= static_cast<std::size_t>(BoundedTcpServer::kMaxConnections);
    EXPECT_EQ(crowd[i]->ClosedByServer(), pastLimit) << i;
  }
  crowd.clear();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.OpenConnections() == 0; }, 3000));

  // A request larger than any scraper sends is cut off before it is answered.
  // The server reads on this thread: a request it let through would reach the program in
  // the same read that closes the connection, so before the close can be seen here.
  const int before = requests_;
  RawClient flood(port_);
  flood.Send("GET /metrics HTTP/1.1\r\nHost: x\r\nX-Pad: " +
             std::string(BoundedTcpServer::kMaxRequestBytes + 1024, 'a'));
  EXPECT_TRUE(QTest::qWaitFor([&] { return flood.ClosedByServer(); }, 3000));
  EXPECT_EQ(requests_, before);
}

TEST_F(StatusServerTest, RequestFactsReachTheProgram) {
  QNetworkRequest request{QUrl(Url("/metrics?x=1"))};
  request.setRawHeader("Authorization", "Bearer abc");
  std::unique_ptr<QNetworkReply> reply(network_.head(request));
  ASSERT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 3000));
  EXPECT_EQ(lastRequest_.method, "HEAD");
  EXPECT_EQ(lastRequest_.path, "/metrics");
  EXPECT_EQ(lastRequest_.authorization, "Bearer abc");
  EXPECT_EQ(reply->readAll(), "");
  std::string error;
  QtStatusServer second;
  EXPECT_FALSE(second.Listen("127.0.0.1", port_, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace

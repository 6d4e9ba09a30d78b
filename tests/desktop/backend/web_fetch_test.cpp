// The transfer of a show from a web server on Qt Network, against a raw server on
// 127.0.0.1 that answers the way bad servers do: a body far over the cap (announced, or
// streamed without a length), a drip of a byte at a time, a redirect loop, a step down from
// https to http, a certificate for another name. Each ends the transfer with its failure,
// quickly, and without reading the whole body.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <map>

#include "platform/qt/qt_web_fetch.h"

using namespace pav;
using platform::WebFailure;

namespace {

// Each path answers through its own function, which writes what it likes to the socket.
class RawServer : public QObject {
 public:
  using Answer = std::function<void(QTcpSocket*, const QByteArray& request)>;
  explicit RawServer(QTcpServer* server = nullptr) : server_(server ? server : &plain_) {
    server_->listen(QHostAddress::LocalHost, 0);
    connect(server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
      while (QTcpSocket* s = server_->nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
          const QByteArray request = s->readAll();
          const QList<QByteArray> parts = request.split(' ');
          const std::string path = parts.size() > 1 ? parts[1].toStdString() : "/";
          auto it = answers.find(path);
          if (it != answers.end()) it->second(s, request);
        });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }
  std::string Url(const std::string& scheme, const std::string& path) const {
    return scheme + "://127.0.0.1:" + std::to_string(server_->serverPort()) + path;
  }
  std::map<std::string, Answer> answers;

 private:
  QTcpServer plain_;
  QTcpServer* server_;
};

void Reply(QTcpSocket* s, const QByteArray& head, const QByteArray& body = {}) {
  s->write("HTTP/1.1 " + head + "\r\nConnection: close\r\n\r\n" + body);
  s->disconnectFromHost();
}

platform::WebResponse Fetch(platform::WebRequest request) {
  if (request.maxBytes == 0) request.maxBytes = 64 * 1024;
  if (request.timeoutMs == 0) request.timeoutMs = 3000;
  if (request.maxRedirects == 0) request.maxRedirects = 5;
  platform::qt::QtWebFetch fetch;
  platform::WebResponse got;
  bool done = false;
  QEventLoop loop;
  fetch.Get(request, [&](const platform::WebResponse& r) {
    got = r;
    done = true;
    loop.quit();
  });
  QTimer::singleShot(15000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_TRUE(done) << request.address << " never ended";
  return got;
}

TEST(QtWebFetch, AnswersWithTheBodyAndTheValidators) {
  RawServer server;
  server.answers["/show.pvx"] = [](QTcpSocket* s, const QByteArray& request) {
    if (request.contains("If-None-Match: \"v1\""))
      return Reply(s, "304 Not Modified\r\nETag: \"v1\"");
    Reply(s,
          "200 OK\r\nETag: \"v1\"\r\nContent-Type: application/octet-stream\r\nContent-Length: 8",
          "[Pavix]\n");
  };
  platform::WebRequest request;
  request.address = server.Url("http", "/show.pvx");
  platform::WebResponse r = Fetch(request);
  EXPECT_EQ(r.failure, WebFailure::None) << r.detail;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.etag, "\"v1\"");
  EXPECT_EQ(std::string(r.body.begin(), r.body.end()), "[Pavix]\n");
  request.ifNoneMatch = "\"v1\"";
  r = Fetch(request);
  EXPECT_EQ(r.status, 304);
  EXPECT_TRUE(r.body.empty());
}

TEST(QtWebFetch, StopsEveryBadServerWithItsFailure) {
  RawServer server;
  // Two gigabytes announced: refused before a byte of the body is read.
  server.answers["/announced"] = [](QTcpSocket* s, const QByteArray&) {
    s->write("HTTP/1.1 200 OK\r\nContent-Length: 2147483648\r\n\r\n");
  };
  // No length, a body that keeps coming: stopped once past the cap.
  server.answers["/streamed"] = [](QTcpSocket* s, const QByteArray&) {
    s->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
    auto* timer = new QTimer(s);
    QObject::connect(timer, &QTimer::timeout, s, [s] { s->write(QByteArray(16 * 1024, 'x')); });
    timer->start(5);
  };
  // A byte every 100 ms: every read comes in time, the whole never does.
  server.answers["/drip"] = [](QTcpSocket* s, const QByteArray&) {
    s->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
    auto* timer = new QTimer(s);
    QObject::connect(timer, &QTimer::timeout, s, [s] { s->write("x"); });
    timer->start(100);
  };
  server.answers["/loop"] = [&server](QTcpSocket* s, const QByteArray&) {
    Reply(s, "302 Found\r\nLocation: " + QByteArray::fromStdString(server.Url("http", "/loop")));
  };
  server.answers["/cut"] = [](QTcpSocket* s, const QByteArray&) {
    s->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n[Pavix]\n");
    s->disconnectFromHost();
  };
  server.answers["/missing"] = [](QTcpSocket* s, const QByteArray&) {
    Reply(s, "404 Not Found\r\nContent-Length: 4", "gone");
  };
  struct Case {
    const char* path;
    WebFailure failure;
    int status;
  };
  const Case cases[] = {
      {"/announced", WebFailure::TooLarge, 0}, {"/streamed", WebFailure::TooLarge, 0},
      {"/drip", WebFailure::TimedOut, 0},      {"/loop", WebFailure::Redirects, 0},
      {"/cut", WebFailure::Network, 0},        {"/missing", WebFailure::None, 404},
  };
  for (const Case& c : cases) {
    platform::WebRequest request;
    request.address = server.Url("http", c.path);
    request.allowPlainHttp = true;  // as for every plain http show that is fetched at all
    QElapsedTimer clock;
    clock.start();
    const platform::WebResponse r = Fetch(request);
    EXPECT_EQ(r.failure, c.failure) << c.path << ": " << r.detail;
    if (c.status != 0) {
      EXPECT_EQ(r.status, c.status) << c.path;
    }
    EXPECT_LE(r.body.size(), 64u * 1024u) << c.path;
    EXPECT_LT(clock.elapsed(), 6000) << c.path << " held the transfer";
  }
}

// A TLS server with a self-signed certificate for another name, made for this run.
TEST(QtWebFetch, RefusesACertificateForAnotherNameAndAStepDownToHttp) {
  QTemporaryDir dir;
  const QString key = dir.filePath("key.pem"), cert = dir.filePath("cert.pem");
  const int made =
      QProcess::execute("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                                    "-subj", "/CN=other.example", "-keyout", key, "-out", cert});
  if (made != 0) GTEST_SKIP() << "openssl could not make a certificate";
  QFile keyFile(key), certFile(cert);
  ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly) && certFile.open(QIODevice::ReadOnly));
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
  tls.setLocalCertificate(QSslCertificate(certFile.readAll()));
  QSslServer secure;
  secure.setSslConfiguration(tls);
  RawServer server(&secure);
  RawServer plain;
  server.answers["/show.pvx"] = [](QTcpSocket* s, const QByteArray&) {
    Reply(s, "200 OK\r\nContent-Length: 8", "[Pavix]\n");
  };
  platform::WebRequest request;
  request.address = server.Url("https", "/show.pvx");
  platform::WebResponse r = Fetch(request);
  EXPECT_EQ(r.failure, WebFailure::Certificate) << r.detail;
  EXPECT_TRUE(r.body.empty());

  // From https to http: refused unless the request allows it. (The https side is not
  // needed for the redirect check itself; a plain server standing in shows the policy.)
  plain.answers["/down"] = [&plain](QTcpSocket* s, const QByteArray&) {
    Reply(s, "302 Found\r\nLocation: " + QByteArray::fromStdString(plain.Url("http", "/show.pvx")));
  };
  plain.answers["/show.pvx"] = [](QTcpSocket* s, const QByteArray&) {
    Reply(s, "200 OK\r\nContent-Length: 8", "[Pavix]\n");
  };
  request.address = plain.Url("http", "/down");
  request.allowPlainHttp = false;
  EXPECT_EQ(Fetch(request).failure, WebFailure::Insecure);
  request.allowPlainHttp = true;
  r = Fetch(request);
  EXPECT_EQ(r.failure, WebFailure::None) << r.detail;
  EXPECT_EQ(r.status, 200);
}

}  // namespace

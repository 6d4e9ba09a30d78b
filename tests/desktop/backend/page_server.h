#pragma once
// A small HTTP server on 127.0.0.1 that serves pages the test gives it, each after an
// optional delay, for the backend's browser tests.

#include <QByteArray>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class PageServer : public QObject {
 public:
  // How a page is answered: in full, with another status, by closing the connection, never,
  // or with its head only and a body that never ends.
  enum class Answer { Full, Reset, Never, Endless };
  struct Page {
    QByteArray body;
    int delayMs = 0;
    QByteArray status = "200 OK";
    Answer answer = Answer::Full;
    QByteArray type = "text/html";
  };
  PageServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] { Serve(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }
  void Add(const QString& path, const QByteArray& body, int delayMs = 0) {
    pages_[path] = {body, delayMs};
  }
  void Add(const QString& path, const Page& page) { pages_[path] = page; }
  QString Url(const QString& path) const {
    return QString("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
  }
  int Requests(const QString& path) const { return requests_.value(path); }

 private:
  void Serve(QTcpSocket* s) {
    QByteArray request = s->readAll();
    QList<QByteArray> parts = request.split(' ');
    QString path = parts.size() > 1 ? QString::fromUtf8(parts[1]) : "/";
    requests_[path] += 1;
    auto it = pages_.find(path);
    const Page page = it == pages_.end() ? Page{"not found", 0, "404 Not Found"} : *it;
    if (page.answer == Answer::Never) return;
    if (page.answer == Answer::Reset) {
      s->abort();
      return;
    }
    const bool endless = page.answer == Answer::Endless;
    QByteArray reply =
        "HTTP/1.1 " + page.status + "\r\nContent-Type: " + page.type +
        "\r\nCache-Control: no-store\r\n" + "Connection: close\r\n" +
        (endless ? QByteArray()
                 : "Content-Length: " + QByteArray::number(page.body.size()) + "\r\n") +
        "\r\n" + page.body;
    QTimer::singleShot(page.delayMs, s, [s, reply, endless] {
      s->write(reply);
      if (!endless) s->disconnectFromHost();
    });
  }

  QTcpServer server_;
  QMap<QString, Page> pages_;
  QMap<QString, int> requests_;
};

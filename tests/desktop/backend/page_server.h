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
  struct Page {
    QByteArray body;
    int delayMs = 0;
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
    QByteArray body = it == pages_.end() ? QByteArray("not found") : it->body;
    QByteArray status = it == pages_.end() ? "404 Not Found" : "200 OK";
    QByteArray reply = "HTTP/1.1 " + status +
                       "\r\nContent-Type: text/html\r\nCache-Control: no-store\r\n" +
                       "Connection: close\r\nContent-Length: " + QByteArray::number(body.size()) +
                       "\r\n\r\n" + body;
    int delay = it == pages_.end() ? 0 : it->delayMs;
    QTimer::singleShot(delay, s, [s, reply] {
      s->write(reply);
      s->disconnectFromHost();
    });
  }

  QTcpServer server_;
  QMap<QString, Page> pages_;
  QMap<QString, int> requests_;
};

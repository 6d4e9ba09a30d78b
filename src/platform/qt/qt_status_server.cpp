#include "platform/qt/qt_status_server.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include "platform/qt/qt_text.h"

namespace pav::platform::qt {

namespace {

std::string MethodName(QHttpServerRequest::Method method) {
  switch (method) {
    case QHttpServerRequest::Method::Get:
      return "GET";
    case QHttpServerRequest::Method::Head:
      return "HEAD";
    case QHttpServerRequest::Method::Post:
      return "POST";
    case QHttpServerRequest::Method::Put:
      return "PUT";
    case QHttpServerRequest::Method::Delete:
      return "DELETE";
    default:
      return "OTHER";
  }
}

}  // namespace

void BoundedTcpServer::incomingConnection(qintptr descriptor) {
  auto* socket = new QTcpSocket(this);
  if (!socket->setSocketDescriptor(descriptor)) {
    delete socket;
    return;
  }
  if (open_ >= kMaxConnections) {
    socket->abort();
    socket->deleteLater();
    return;
  }
  ++open_;
  // Closed at the end of its time whatever it is doing: a client that sends half a request
  // or never reads its answer holds nothing for long.
  QTimer::singleShot(lifetimeMs_, socket, [socket] { socket->abort(); });
  // Connected before the HTTP server's own reader, so it sees the bytes first.
  auto received = std::make_shared<qint64>(0);
  connect(socket, &QTcpSocket::readyRead, socket, [socket, received] {
    *received += socket->bytesAvailable();
    if (*received > kMaxRequestBytes) socket->abort();
  });
  QPointer<BoundedTcpServer> self(this);
  connect(socket, &QObject::destroyed, this, [self] {
    if (self) --self->open_;
  });
  connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  addPendingConnection(socket);
}

QtStatusServer::QtStatusServer() = default;

bool QtStatusServer::Listen(const std::string& host, int port, std::string& error) {
  QHostAddress address;
  if (!address.setAddress(ToQ(host)) || port < 0 || port > 65535) {
    error = "not an address and port: " + host + ":" + std::to_string(port);
    return false;
  }
  if (!tcp_) tcp_ = new BoundedTcpServer(this);
  tcp_->SetLifetimeMs(lifetimeMs_);
  if (!tcp_->listen(address, static_cast<quint16>(port))) {
    error = FromQ(tcp_->errorString());
    return false;
  }
  // Bound once, after it listens: the HTTP server then reads every connection it takes.
  if (!bound_) bind(tcp_);
  bound_ = true;
  return true;
}

int QtStatusServer::Port() {
  return tcp_ && tcp_->isListening() ? tcp_->serverPort() : 0;
}

void QtStatusServer::Close() {
  if (tcp_) tcp_->close();
}

bool QtStatusServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  HttpRequest asked;
  asked.method = MethodName(request.method());
  asked.path = FromQ(request.url().path());
  asked.fromLoopback = socket->peerAddress().isLoopback();
  asked.authorization = FromQ(QString::fromLatin1(request.value("Authorization")));
  HttpAnswer answer = onRequest ? onRequest(asked) : HttpAnswer{503, "text/plain", {}};
  QByteArray body;
  if (asked.method != "HEAD")
    body = QByteArray(reinterpret_cast<const char*>(answer.body.data()),
                      static_cast<qsizetype>(answer.body.size()));
  QHttpServerResponder responder = makeResponder(request, socket);
  responder.write(body,
                  {{"Content-Type", QByteArray::fromStdString(answer.contentType)},
                   {"Cache-Control", "no-store"}},
                  static_cast<QHttpServerResponder::StatusCode>(answer.status));
  return true;
}

void QtStatusServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
  makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

bool OnDemandStatusServer::Listen(const std::string& host, int port, std::string& error) {
  if (!server_) {
    server_ = std::make_unique<QtStatusServer>();
    server_->onRequest = [this](const HttpRequest& request) {
      return onRequest ? onRequest(request) : HttpAnswer{503, "text/plain", {}};
    };
  }
  return server_->Listen(host, port, error);
}

void OnDemandStatusServer::Close() {
  server_.reset();
}

}  // namespace pav::platform::qt

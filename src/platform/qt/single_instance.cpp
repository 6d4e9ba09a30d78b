#include "platform/qt/single_instance.h"

#include <QLocalSocket>
#include <QTimer>

#include "platform/local_control.h"
#include "platform/log.h"
#include "platform/qt/qt_text.h"

namespace pav::platform::qt {

namespace {
constexpr int kWaitMs = 2000;
constexpr qint64 kLongestRequest = 4096;
// A client that never reads its answer is let go after this long.
constexpr int kConnectionLifetimeMs = 30000;
}  // namespace

SingleInstance::SingleInstance(std::function<bool(const std::string& caption)> raiseOwn,
                               std::function<std::optional<Bytes>()> screenPng)
    : raiseOwn_(std::move(raiseOwn)), screenPng_(std::move(screenPng)) {
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::Answer);
}

SingleInstance::~SingleInstance() {
  server_.close();
}

QString SingleInstance::ServerName() {
  return ToQ(LocalControlSocketPath(FromQ(qEnvironmentVariable("DISPLAY"))));
}

bool SingleInstance::AskRunningCopy(const std::string& caption) {
  if (server_.isListening()) return false;  // this copy is the running one
  QLocalSocket socket;
  socket.connectToServer(ServerName());
  if (socket.waitForConnected(kWaitMs) &&
      PeerIsThisUser(static_cast<int>(socket.socketDescriptor()))) {
    socket.write("RAISE " + ToQ(caption).toUtf8() + "\n");
    socket.flush();
    if (socket.waitForReadyRead(kWaitMs) && socket.readAll().startsWith('1')) return true;
  }
  Listen();
  return false;
}

void SingleInstance::Listen() {
  // A private runtime folder when there is one; else the temporary folder, with the user id
  // in the name, the socket open to this user only and every peer's credentials checked.
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (server_.listen(ServerName())) return;
  // A socket left behind by a copy that died answers nobody: take its place.
  QLocalServer::removeServer(ServerName());
  server_.listen(ServerName());
}

void SingleInstance::Answer() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsThisUser(static_cast<int>(socket->socketDescriptor()))) {
      Log(LogLevel::Warning, "local request refused", "the peer is another user");
      socket->abort();
      continue;
    }
    QTimer::singleShot(kConnectionLifetimeMs, socket, [socket] { socket->abort(); });
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kLongestRequest) socket->abort();
        return;
      }
      const QByteArray line = socket->readLine(kLongestRequest).trimmed();
      if (line.startsWith("RAISE ")) {
        const std::string caption = FromQ(QString::fromUtf8(line.mid(6)));
        socket->write(raiseOwn_ && raiseOwn_(caption) ? "1\n" : "0\n");
      } else if (line == "SCREENSHOT") {
        const std::optional<Bytes> png = screenPng_ ? screenPng_() : std::nullopt;
        if (png) {
          socket->write("PNG " + QByteArray::number(static_cast<qulonglong>(png->size())) + "\n");
          socket->write(reinterpret_cast<const char*>(png->data()),
                        static_cast<qint64>(png->size()));
        } else {
          socket->write("ERROR the screen cannot be read\n");
        }
      } else {
        socket->write("ERROR unknown request\n");
      }
      // The answer leaves as the client reads it; the connection closes once it is sent.
      socket->disconnectFromServer();
    });
  }
}

}  // namespace pav::platform::qt

#include "platform/qt/single_instance.h"

#include <unistd.h>

#include <QLocalSocket>
#include <QRegularExpression>

#include "platform/qt/qt_text.h"

namespace pav::platform::qt {

namespace {
constexpr int kWaitMs = 2000;
}

SingleInstance::SingleInstance(std::function<bool(const std::string& caption)> raiseOwn)
    : raiseOwn_(std::move(raiseOwn)) {
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::Answer);
}

SingleInstance::~SingleInstance() {
  server_.close();
}

QString SingleInstance::ServerName() {
  QString display = qEnvironmentVariable("DISPLAY");
  display.replace(QRegularExpression("[^A-Za-z0-9.]"), "_");
  QString name = QString("pavorel-%1-%2").arg(getuid()).arg(display);
  // A private runtime folder when there is one; else Qt's own place, with the user id in
  // the name and the socket open to this user only.
  QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return runtime.isEmpty() ? name : runtime + "/" + name;
}

bool SingleInstance::AskRunningCopy(const std::string& caption) {
  if (server_.isListening()) return false;  // this copy is the running one
  QLocalSocket socket;
  socket.connectToServer(ServerName());
  if (socket.waitForConnected(kWaitMs)) {
    socket.write(ToQ(caption).toUtf8() + "\n");
    socket.flush();
    if (socket.waitForReadyRead(kWaitMs) && socket.readAll().startsWith('1')) return true;
  }
  Listen();
  return false;
}

void SingleInstance::Listen() {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (server_.listen(ServerName())) return;
  // A socket left behind by a copy that died answers nobody: take its place.
  QLocalServer::removeServer(ServerName());
  server_.listen(ServerName());
}

void SingleInstance::Answer() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
      if (!socket->canReadLine()) return;
      std::string caption = FromQ(QString::fromUtf8(socket->readLine()).trimmed());
      bool raised = raiseOwn_ && raiseOwn_(caption);
      socket->write(raised ? "1\n" : "0\n");
      socket->flush();
      socket->disconnectFromServer();
    });
  }
}

}  // namespace pav::platform::qt

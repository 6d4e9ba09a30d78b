#pragma once
// The status address on Qt's HTTP server, behind a TCP server of our own that bounds what
// clients may hold: a few connections at once, each for a few seconds, each request small.
// Everything runs on the user-interface thread without waiting on a socket, so a client
// that stalls costs a buffer, never a tick of the show.

#include <QAbstractHttpServer>
#include <QTcpServer>
#include <memory>

#include "platform/platform.h"

namespace pav::platform::qt {

class BoundedTcpServer : public QTcpServer {
 public:
  static constexpr int kMaxConnections = 32;
  static constexpr int kConnectionLifetimeMs = 10000;
  static constexpr qint64 kMaxRequestBytes = 16 * 1024;
  using QTcpServer::QTcpServer;
  int OpenConnections() const { return open_; }
  void SetLifetimeMs(int ms) { lifetimeMs_ = ms; }

 protected:
  void incomingConnection(qintptr descriptor) override;

 private:
  int open_ = 0;
  int lifetimeMs_ = kConnectionLifetimeMs;
};

class QtStatusServer : public QAbstractHttpServer, public StatusServer {
 public:
  QtStatusServer();
  bool Listen(const std::string& host, int port, std::string& error) override;
  int Port() override;
  void Close() override;
  int OpenConnections() const { return tcp_ ? tcp_->OpenConnections() : 0; }
  // Tests shorten the lifetime of a connection so they need not wait for it.
  void SetConnectionLifetimeMs(int ms) { lifetimeMs_ = ms; }

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  BoundedTcpServer* tcp_ = nullptr;  // a child
  bool bound_ = false;
  int lifetimeMs_ = BoundedTcpServer::kConnectionLifetimeMs;
};

// The program's status server, made only when something asks it to listen: a program
// without a status address carries no HTTP server at all.
class OnDemandStatusServer : public StatusServer {
 public:
  bool Listen(const std::string& host, int port, std::string& error) override;
  int Port() override { return server_ ? server_->Port() : 0; }
  void Close() override;

 private:
  std::unique_ptr<QtStatusServer> server_;
};

}  // namespace pav::platform::qt

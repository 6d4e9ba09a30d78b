#pragma once
// One copy per user and display: the first copy listens on a local socket named from the
// user id and the display; a later copy asks it to raise its window with a caption.

#include <QLocalServer>
#include <QString>
#include <functional>
#include <string>

namespace pav::platform::qt {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // raiseOwn answers a request of another copy: true when this copy raised such a window.
  explicit SingleInstance(std::function<bool(const std::string& caption)> raiseOwn);
  ~SingleInstance() override;

  // True when a running copy raised its window with this caption. Otherwise this copy
  // starts to answer later copies itself.
  bool AskRunningCopy(const std::string& caption);
  bool Listening() const { return server_.isListening(); }
  static QString ServerName();

 private:
  void Listen();
  void Answer();

  std::function<bool(const std::string&)> raiseOwn_;
  QLocalServer server_;
};

}  // namespace pav::platform::qt

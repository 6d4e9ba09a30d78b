#pragma once
// One copy per user and display: the first copy listens on a local socket named from the
// user id and the display (platform/local_control.h); a later copy asks it to raise its
// window with a caption, and pavorel-tool asks it for a picture of the screen. A peer that
// is another user is refused.

#include <QLocalServer>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace pav::platform::qt {

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // raiseOwn answers a request of another copy: true when this copy raised such a window.
  // screenPng gives the screen as shown; none when it cannot be read.
  SingleInstance(std::function<bool(const std::string& caption)> raiseOwn,
                 std::function<std::optional<Bytes>()> screenPng);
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
  std::function<std::optional<Bytes>()> screenPng_;
  QLocalServer server_;
};

}  // namespace pav::platform::qt

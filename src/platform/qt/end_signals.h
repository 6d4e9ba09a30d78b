#pragma once
// SIGTERM, SIGINT and SIGHUP, turned into a call on the main thread: the handler only
// writes the signal's number into a pipe, which a socket notifier reads in the event loop.

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <string>

namespace pav::platform::qt {

class EndSignals : public QObject {
 public:
  // onSignal gets the signal's name ("SIGTERM"). One instance per process.
  explicit EndSignals(std::function<void(const std::string&)> onSignal);
  ~EndSignals() override;

 private:
  void Read();
  std::function<void(const std::string&)> onSignal_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace pav::platform::qt

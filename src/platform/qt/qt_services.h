#pragma once
// The small desktop services: clock, timers, posted actions, cursor, network state,
// screen-saver services, restart, data protection.

#include <QObject>
#include <QTimer>
#include <map>
#include <memory>

#include "platform/platform.h"

namespace pav::platform::qt {

class QtClock : public Clock {
 public:
  LocalTime Now() override;
};

class QtTimers : public Timers {
 public:
  ~QtTimers() override;
  TimerId StartTimer(int intervalMs, std::function<void()> onTick) override;
  void StopTimer(TimerId id) override;

 private:
  std::map<TimerId, std::unique_ptr<QTimer>> timers_;
  TimerId nextId_ = 1;
};

class QtEventQueue : public EventQueue {
 public:
  void Post(std::function<void()> action) override;
};

// The display count is the program's own: the pointer is blanked over every window of the
// program while it is below 0, as the system's count would hide it.
class QtCursor : public Cursor {
 public:
  ~QtCursor() override;
  Point GetCursorPos() override;
  int ShowCursor(bool show) override;
  int DisplayCount() const { return count_; }

 private:
  int count_ = 0;
  bool blanked_ = false;
};

class QtNetwork : public Network {
 public:
  std::optional<bool> IsConnected() override;
  // Linux has no drive-letter share connections; mounting is the system's business.
  bool AddConnection(const std::string& remoteName) override;
  bool CancelConnection(const std::string& remoteName) override;

 private:
  bool loaded_ = false;
  bool available_ = false;
};

// There is no system screen-saver password on Linux: the desktop's own lock screen guards
// the session. The running flag is only recorded.
class QtScreenSaverServices : public ScreenSaverServices {
 public:
  void SetScreenSaverRunning(bool running) override { running_ = running; }
  bool VerifyScreenSavePassword(ui::Window& owner) override;
  void ChangePassword(std::int64_t parentWindow) override;
  bool Running() const { return running_; }

 private:
  bool running_ = false;
};

// The restart goes to the login manager over D-Bus; the privilege steps have no Linux
// counterpart (the login manager asks its own policy) and succeed.
class QtShutdown : public Shutdown {
 public:
  bool OpenProcessToken() override { return true; }
  bool LookupShutdownPrivilege() override { return true; }
  bool AdjustTokenPrivileges() override { return true; }
  void RequestRestart(bool force) override;
};

// No per-user secret store is used on Linux: nothing is ever kept in the clear, so
// protecting fails and the caller stores nothing.
class QtDataProtection : public DataProtection {
 public:
  std::optional<Bytes> Protect(const Bytes&) override { return std::nullopt; }
  std::optional<Bytes> Unprotect(const Bytes&) override { return std::nullopt; }
};

}  // namespace pav::platform::qt

#pragma once
// The small desktop services: clock, timers, posted actions, cursor, network state,
// screen-saver services, restart, data protection.

#include <QObject>
#include <QTimer>
#include <map>
#include <memory>

#include "platform/linux_gaps.h"
#include "platform/platform.h"
#include "platform/qt/input_grab.h"
#include "platform/qt/pointer_reader.h"

namespace pav::platform::qt {

class QtClock : public Clock {
 public:
  LocalTime Now() override;

  // The offset from UTC is worked out again at the zone's next change and at least this
  // often, for a zone the system was set to meanwhile.
  static constexpr std::int64_t kOffsetLifetimeSeconds = 60;

 private:
  std::int64_t lastUtc_ = -1;
  LocalTime lastLocal_ = 0;
  std::int64_t offset_ = 0;
  std::int64_t offsetFrom_ = 0;   // UTC seconds from which offset_ holds
  std::int64_t offsetUntil_ = 0;  // and until which
};

class QtTimers : public Timers {
 public:
  ~QtTimers() override;
  TimerId StartTimer(int intervalMs, std::function<void()> onTick) override;
  // The beat rests only while the condition holds as well; without one, never.
  TimerId StartRestingTimer(int intervalMs, std::function<bool(int beats)> onTick) override;
  void StopTimer(TimerId id) override;
  void RestOnlyWhile(std::function<bool()> condition) { restCondition_ = std::move(condition); }

 private:
  std::map<TimerId, std::unique_ptr<QObject>> timers_;
  std::function<bool()> restCondition_;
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
  // Whether the pointer's motion reaches the program as the server's events, so that a read
  // at rest can only find it where it was.
  bool MotionReported() const;

 private:
  int count_ = 0;
  bool blanked_ = false;
  std::unique_ptr<PointerReader> reader_;  // made at the first read, once the toolkit is up
};

class QtNetwork : public LinuxNetworkShares {
 public:
  std::optional<bool> IsConnected() override;

 private:
  bool loaded_ = false;
  bool available_ = false;
};

// A run that ends in a locked session holds the keyboard and the pointer while it plays;
// the password is the desktop's lock screen's (linux_gaps.h).
class QtScreenSaverServices : public LinuxScreenSaverPassword {
 public:
  void SetScreenSaverRunning(bool running) override {
    running_ = running;
    if (running)
      grab_.Hold();
    else
      grab_.Release();
  }
  bool SetMonitorPower(bool on) override;
  bool Running() const { return running_; }
  bool InputHeld() const { return grab_.Held(); }

 private:
  bool running_ = false;
  InputGrab grab_;
};

// The restart goes to the login manager over D-Bus (the privilege steps: linux_gaps.h).
class QtShutdown : public LinuxShutdownPrivileges {
 public:
  void RequestRestart(bool force) override;
};

}  // namespace pav::platform::qt

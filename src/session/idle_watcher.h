#pragma once
// The resident idle watcher ("pavorel --watch-idle"): it waits, event driven, for the
// session to be idle for the screen saver's delay, starts "pavorel /s" unless something
// asks the session to stay awake, waits for that run to end (locking the session then
// when the settings ask for it) and waits again. The settings are read afresh at each step,
// so a change made elsewhere takes effect without a restart.

#include <functional>
#include <string>

#include "platform/platform.h"
#include "session/saver_state.h"

namespace pav::session {

enum class WatcherState {
  Waiting,   // the idle alarm is armed
  HeldBack,  // idle, but something keeps the session awake: checked again every while
  Running,   // a saver run is on screen
  Ended,     // the watcher has nothing more to do (or could not start)
};

// Why the session must stay awake now; empty when nothing holds it. Asks logind (an idle
// lock in block mode), the org.freedesktop.ScreenSaver inhibitors and the active window.
std::string StayAwakeReason(platform::SessionServices& session);

// Locks the session through the first way the session offers, in the order of LockWay;
// false (and an error in the log) when none did.
bool LockSession(platform::SessionServices& session);

class IdleWatcher {
 public:
  // How long a held-back start waits before it asks again, while the session stays idle.
  static constexpr int kRecheckMs = 30000;

  IdleWatcher(platform::Platform& p, std::string programPath);
  ~IdleWatcher();
  IdleWatcher(const IdleWatcher&) = delete;
  IdleWatcher& operator=(const IdleWatcher&) = delete;

  // Claims the display, takes the server's saver over and arms the alarm. False when the
  // watcher ends at once: another one runs (said on stderr), the server has no idle
  // counter, or the program is not the active saver.
  bool Start();
  // The watcher ends: the server's saver is given back. Safe to call twice.
  void Stop();

  WatcherState State() const { return state_; }
  // The process may end (the watcher stopped itself or never started).
  bool Done() const { return state_ == WatcherState::Ended; }
  // The watcher failed for want of something it needs (no display at the start or the
  // display lost later, no idle counter), not because it had nothing to do.
  bool Failed() const { return failed_; }
  // Called once when the watcher stops by itself (the settings no longer want it, or its
  // display has gone).
  std::function<void()> onEnded;

 private:
  void OnIdle();
  void OnRunEnded();
  void OnSettingsChanged();
  void OnDisplayLost();
  void Recheck();
  void Arm();
  bool Reload();  // false: nothing left to do (the watcher has stopped)
  void StartRecheckTimer();
  void StopRecheckTimer();

  platform::Platform& p_;
  platform::SessionServices& session_;
  std::string programPath_;
  SaverState settings_;
  WatcherState state_ = WatcherState::Ended;
  bool serverSaverTaken_ = false;
  bool recheckRunning_ = false;
  bool failed_ = false;
  platform::Timers::TimerId recheck_ = 0;
};

}  // namespace pav::session

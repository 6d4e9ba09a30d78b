#include "session/idle_watcher.h"

#include <utility>

#include "platform/log.h"

namespace pav::session {

namespace {

using platform::Log;
using platform::LogLevel;

bool HoldsIdle(const platform::LogindInhibitor& lock) {
  if (lock.mode != "block") return false;
  std::string::size_type start = 0;
  while (start <= lock.what.size()) {
    std::string::size_type end = lock.what.find(':', start);
    if (end == std::string::npos) end = lock.what.size();
    if (lock.what.compare(start, end - start, "idle") == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string StayAwakeReason(platform::SessionServices& session) {
  if (const auto locks = session.LogindInhibitors())
    for (const platform::LogindInhibitor& lock : *locks)
      if (HoldsIdle(lock)) return "logind idle lock held by " + lock.who + " (" + lock.why + ")";
  const std::string holder = session.ScreenSaverInhibitor();
  if (!holder.empty()) return "screen saver inhibited by " + holder;
  const std::string window = session.FullScreenWindow();
  if (!window.empty()) return "full-screen window \"" + window + "\"";
  return {};
}

bool LockSession(platform::SessionServices& session) {
  struct Way {
    platform::LockWay way;
    const char* name;
  };
  static const Way kWays[] = {
      {platform::LockWay::Logind, "loginctl lock-session"},
      {platform::LockWay::ScreenSaverService, "org.freedesktop.ScreenSaver.Lock"},
      {platform::LockWay::XdgScreensaver, "xdg-screensaver lock"},
  };
  for (const Way& w : kWays) {
    if (session.Lock(w.way)) {
      Log(LogLevel::Info, "session locked", w.name);
      return true;
    }
  }
  Log(LogLevel::Error, "session not locked",
      "none of loginctl lock-session, org.freedesktop.ScreenSaver.Lock or xdg-screensaver "
      "lock worked: the desktop is open");
  return false;
}

IdleWatcher::IdleWatcher(platform::Platform& p, std::string programPath)
    : p_(p), session_(*p.session), programPath_(std::move(programPath)) {}

IdleWatcher::~IdleWatcher() {
  Stop();
}

bool IdleWatcher::Start() {
  if (!session_.ClaimWatcher()) {
    Log(LogLevel::Notice, "idle watcher already running",
        "another watcher serves this user and display; this one ends");
    return false;
  }
  std::string reason;
  if (!session_.CanWatchIdle(reason)) {
    Log(LogLevel::Error, "idle watcher cannot watch", reason + "; the watcher ends");
    failed_ = true;
    return false;
  }
  settings_ = ReadSaverState(p_, programPath_);
  if (!settings_.Enabled()) {
    Log(LogLevel::Notice, "idle watcher not needed",
        "the program is not the active screen saver; the watcher ends");
    return false;
  }
  session_.onIdle = [this] { OnIdle(); };
  session_.onRunEnded = [this] { OnRunEnded(); };
  session_.onSettingsChanged = [this] { OnSettingsChanged(); };
  session_.onDisplayLost = [this] { OnDisplayLost(); };
  session_.TakeServerSaver();
  serverSaverTaken_ = true;
  Log(LogLevel::Info, "idle watcher started",
      "delay " + std::to_string(settings_.timeoutSeconds) + " s");
  Arm();
  return true;
}

void IdleWatcher::Stop() {
  StopRecheckTimer();
  if (serverSaverTaken_) session_.RestoreServerSaver();
  serverSaverTaken_ = false;
  session_.onIdle = nullptr;
  session_.onRunEnded = nullptr;
  session_.onSettingsChanged = nullptr;
  session_.onDisplayLost = nullptr;
  if (state_ != WatcherState::Ended) Log(LogLevel::Info, "idle watcher ended");
  state_ = WatcherState::Ended;
}

void IdleWatcher::Arm() {
  StopRecheckTimer();
  state_ = WatcherState::Waiting;
  session_.ArmIdleAlarm(settings_.timeoutSeconds);
}

bool IdleWatcher::Reload() {
  const SaverState fresh = ReadSaverState(p_, programPath_);
  if (!fresh.Enabled()) {
    Log(LogLevel::Notice, "idle watcher stops", "the program is no longer the active screen saver");
    Stop();
    if (onEnded) onEnded();
    return false;
  }
  settings_ = fresh;
  return true;
}

void IdleWatcher::OnIdle() {
  if (state_ == WatcherState::Running || state_ == WatcherState::Ended) return;
  if (!Reload()) return;
  // The delay may have grown since the alarm was armed.
  if (session_.IdleMilliseconds() < std::int64_t{settings_.timeoutSeconds} * 1000) {
    Arm();
    return;
  }
  const std::string reason = StayAwakeReason(session_);
  if (!reason.empty()) {
    Log(LogLevel::Info, "idle start held back", reason);
    state_ = WatcherState::HeldBack;
    StartRecheckTimer();
    return;
  }
  StopRecheckTimer();
  if (!session_.StartSaverRun()) {
    Log(LogLevel::Error, "saver run not started", programPath_ + " /s; waiting for the next idle");
    Arm();
    return;
  }
  Log(LogLevel::Info, "saver run started",
      "idle for " + std::to_string(settings_.timeoutSeconds) + " s");
  state_ = WatcherState::Running;
}

void IdleWatcher::Recheck() {
  if (state_ != WatcherState::HeldBack) return;
  // Input since the last look: a fresh idle period begins, which the alarm counts.
  if (session_.IdleMilliseconds() < std::int64_t{settings_.timeoutSeconds} * 1000) {
    Arm();
    return;
  }
  OnIdle();
}

void IdleWatcher::OnRunEnded() {
  if (state_ != WatcherState::Running) return;
  Log(LogLevel::Info, "saver run ended");
  // Read now: the lock follows the setting as it stands when the run ends.
  const SaverState fresh = ReadSaverState(p_, programPath_);
  if (fresh.lockOnEnd) LockSession(session_);
  state_ = WatcherState::Waiting;
  if (Reload()) Arm();
}

void IdleWatcher::OnSettingsChanged() {
  if (state_ == WatcherState::Ended) return;
  const int before = settings_.timeoutSeconds;
  if (!Reload()) return;
  if (state_ == WatcherState::Waiting && settings_.timeoutSeconds != before) {
    Log(LogLevel::Info, "idle delay changed", std::to_string(settings_.timeoutSeconds) + " s");
    Arm();
  }
}

void IdleWatcher::OnDisplayLost() {
  if (state_ == WatcherState::Ended) return;
  Log(LogLevel::Error, "idle watcher cannot watch",
      "the connection to the X display was lost; the watcher ends");
  failed_ = true;
  Stop();
  if (onEnded) onEnded();
}

void IdleWatcher::StartRecheckTimer() {
  if (recheckRunning_) return;
  recheck_ = p_.timers->StartTimer(kRecheckMs, [this] { Recheck(); });
  recheckRunning_ = true;
}

void IdleWatcher::StopRecheckTimer() {
  if (!recheckRunning_) return;
  p_.timers->StopTimer(recheck_);
  recheckRunning_ = false;
}

}  // namespace pav::session

#pragma once
// The session services of the idle watcher on Linux: the X server's IDLETIME counter and
// saver settings over xcb (the SYNC extension's alarms: the server wakes the watcher, which
// never polls), logind and the org.freedesktop.ScreenSaver inhibitors over D-Bus, the
// active window's EWMH state, the saver run as a child process, the settings store's folder
// watched with inotify, the one-watcher claim as a lock file.

#include <QDBusContext>
#include <QDBusServiceWatcher>
#include <QFileSystemWatcher>
#include <QObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/platform.h"

struct xcb_connection_t;

namespace pav::platform::qt {

// org.freedesktop.ScreenSaver served by the watcher where no desktop offers it, so that
// players' Inhibit calls keep the session awake; a holder that leaves the bus lets go.
class ScreenSaverInhibitService : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

 public:
  ScreenSaverInhibitService();
  // "application (reason)" of the oldest holder; empty when none.
  std::string Holder() const;

 public Q_SLOTS:
  Q_SCRIPTABLE uint Inhibit(const QString& application, const QString& reason);
  Q_SCRIPTABLE void UnInhibit(uint cookie);

 private:
  void OwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
  struct Hold {
    QString sender, application, reason;
  };
  std::map<uint, Hold> holds_;
  uint next_ = 1;
  QDBusServiceWatcher* watcher_ = nullptr;
};

class QtSession : public QObject, public SessionServices {
 public:
  // storePath: the settings store whose changes the watcher follows.
  explicit QtSession(std::string storePath);
  ~QtSession() override;

  bool ClaimWatcher() override;
  bool CanWatchIdle(std::string& reason) override;
  void ArmIdleAlarm(int seconds) override;
  std::int64_t IdleMilliseconds() override;
  void TakeServerSaver() override;
  void RestoreServerSaver() override;
  std::optional<std::vector<LogindInhibitor>> LogindInhibitors() override;
  std::string ScreenSaverInhibitor() override;
  std::string FullScreenWindow() override;
  bool StartSaverRun() override;
  bool Lock(LockWay way) override;
  std::string AutostartFolder() override;
  bool WatcherRunning() override;
  bool StartWatcher() override;
  void StopWatcher() override;

 private:
  bool OpenDisplay(std::string& reason);
  void ReadEvents();
  void ReadEventsLater();
  void SetAlarm(std::uint32_t& alarm, std::int64_t value, std::uint32_t test, bool events);
  void WatchStore();
  std::string ClaimPath() const;

  std::string storePath_;
  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
  std::uint32_t idleCounter_ = 0;
  std::uint32_t alarm_ = 0;      // the rise through the delay: the session is idle
  std::uint32_t fallAlarm_ = 0;  // the fall through it, so that input wakes the server
  std::uint8_t syncEventBase_ = 0;
  std::unique_ptr<QSocketNotifier> xEvents_;
  struct ServerSaver {
    std::int16_t timeout = 0, interval = 0;
    std::uint8_t preferBlanking = 0, allowExposures = 0;
  };
  std::optional<ServerSaver> saved_;
  int claimFd_ = -1;
  std::unique_ptr<QProcess> run_;
  std::unique_ptr<ScreenSaverInhibitService> inhibitService_;
  bool ownsScreenSaverName_ = false;
  QFileSystemWatcher storeWatch_;
  QTimer storeSettle_;
};

}  // namespace pav::platform::qt

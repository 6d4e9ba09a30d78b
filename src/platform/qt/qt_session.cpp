#include "platform/qt/qt_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>
#include <xcb/sync.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QFileInfo>
#include <cstdlib>
#include <cstring>

#include "platform/log.h"
#include "platform/user_folders.h"

namespace pav::platform::qt {

namespace {

constexpr const char* kScreenSaverName = "org.freedesktop.ScreenSaver";

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// The property's bytes; empty when it is missing.
std::string Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                     xcb_atom_t type) {
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 4096), nullptr);
  std::string bytes;
  if (reply && reply->type != XCB_ATOM_NONE) {
    const int length = xcb_get_property_value_length(reply);
    bytes.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                 static_cast<std::size_t>(length));
  }
  std::free(reply);
  return bytes;
}

xcb_sync_int64_t Int64(std::int64_t value) {
  xcb_sync_int64_t out;
  out.hi = static_cast<std::int32_t>(value >> 32);
  out.lo = static_cast<std::uint32_t>(value & 0xffffffffu);
  return out;
}

std::string DisplayTag() {
  std::string display = Environment("DISPLAY");
  for (char& c : display)
    if (c == '/' || c == ':') c = '_';
  return display.empty() ? "_none" : display;
}

}  // namespace

// ---- org.freedesktop.ScreenSaver ----------------------------------------------------------

ScreenSaverInhibitService::ScreenSaverInhibitService() {
  auto* watcher = new QDBusServiceWatcher(this);
  watcher->setConnection(QDBusConnection::sessionBus());
  watcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
  QObject::connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                   &ScreenSaverInhibitService::OwnerChanged);
  setObjectName("inhibitors");
  watcher_ = watcher;
}

uint ScreenSaverInhibitService::Inhibit(const QString& application, const QString& reason) {
  const QString sender = calledFromDBus() ? message().service() : QString();
  const uint cookie = next_++;
  holds_[cookie] = Hold{sender, application, reason};
  if (!sender.isEmpty()) watcher_->addWatchedService(sender);
  return cookie;
}

void ScreenSaverInhibitService::UnInhibit(uint cookie) {
  holds_.erase(cookie);
}

void ScreenSaverInhibitService::OwnerChanged(const QString& name, const QString&,
                                             const QString& newOwner) {
  if (!newOwner.isEmpty()) return;
  for (auto it = holds_.begin(); it != holds_.end();)
    it = it->second.sender == name ? holds_.erase(it) : std::next(it);
  watcher_->removeWatchedService(name);
}

std::string ScreenSaverInhibitService::Holder() const {
  if (holds_.empty()) return {};
  const Hold& h = holds_.begin()->second;
  return (h.application + " (" + h.reason + ")").toStdString();
}

// ---- the session ------------------------------------------------------------------------

QtSession::QtSession(std::string storePath) : storePath_(std::move(storePath)) {
  storeSettle_.setSingleShot(true);
  storeSettle_.setInterval(300);
  QObject::connect(&storeSettle_, &QTimer::timeout, this, [this] {
    WatchStore();
    if (onSettingsChanged) onSettingsChanged();
  });
  QObject::connect(&storeWatch_, &QFileSystemWatcher::directoryChanged, this,
                   [this] { storeSettle_.start(); });
  QObject::connect(&storeWatch_, &QFileSystemWatcher::fileChanged, this,
                   [this] { storeSettle_.start(); });
}

QtSession::~QtSession() {
  if (ownsScreenSaverName_) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject("/org/freedesktop/ScreenSaver");
    bus.unregisterObject("/ScreenSaver");
    bus.unregisterService(kScreenSaverName);
  }
  if (run_) {
    run_->disconnect();
    // A run outliving its watcher would play on unwatched: it is asked to end, as a
    // signal asks, and so removes its own help folder.
    if (run_->state() != QProcess::NotRunning) {
      run_->terminate();
      run_->waitForFinished(3000);
    }
  }
  xEvents_.reset();
  if (connection_) xcb_disconnect(connection_);
  if (claimFd_ >= 0) {
    unlink(ClaimPath().c_str());
    close(claimFd_);
  }
}

std::string QtSession::ClaimPath() const {
  std::string folder = Environment("XDG_RUNTIME_DIR");
  if (folder.empty() || !IsPrivateFolder(folder)) {
    folder = ProgramConfigFolder();
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
  }
  return folder.empty() ? std::string() : folder + "/pavorel-watch-idle" + DisplayTag() + ".lock";
}

bool QtSession::ClaimWatcher() {
  const std::string path = ClaimPath();
  if (path.empty()) return true;  // nowhere private to keep a claim: this one serves
  claimFd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (claimFd_ < 0) return true;
  if (flock(claimFd_, LOCK_EX | LOCK_NB) != 0) {
    close(claimFd_);
    claimFd_ = -1;
    return false;
  }
  const std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(claimFd_, 0) == 0) [[maybe_unused]]
    ssize_t written = write(claimFd_, pid.data(), pid.size());
  return true;
}

bool QtSession::WatcherRunning() {
  const std::string path = ClaimPath();
  if (path.empty()) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
  close(fd);
  return held;
}

bool QtSession::StartWatcher() {
  return QProcess::startDetached(QCoreApplication::applicationFilePath(), {"--watch-idle"});
}

void QtSession::StopWatcher() {
  const std::string path = ClaimPath();
  const int fd = path.empty() ? -1 : open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;
  char text[32] = {};
  const ssize_t length = read(fd, text, sizeof text - 1);
  const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
  close(fd);
  const long pid = length > 0 ? std::strtol(text, nullptr, 10) : 0;
  // Only the process that holds the claim, never a stale number.
  if (held && pid > 1 && pid != getpid()) kill(static_cast<pid_t>(pid), SIGTERM);
}

std::string QtSession::AutostartFolder() {
  const std::string config = XdgConfigFolder();
  return config.empty() ? std::string() : config + "/autostart";
}

bool QtSession::OpenDisplay(std::string& reason) {
  if (connection_) return true;
  int screenNumber = 0;
  connection_ = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection_)) {
    reason = "cannot open the X display \"" + Environment("DISPLAY") + "\"";
    xcb_disconnect(connection_);
    connection_ = nullptr;
    return false;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  root_ = screens.data->root;
  const xcb_query_extension_reply_t* sync = xcb_get_extension_data(connection_, &xcb_sync_id);
  if (!sync || !sync->present) {
    reason = "the X server has no SYNC extension";
    return false;
  }
  syncEventBase_ = sync->first_event;
  std::free(xcb_sync_initialize_reply(
      connection_, xcb_sync_initialize(connection_, XCB_SYNC_MAJOR_VERSION, XCB_SYNC_MINOR_VERSION),
      nullptr));
  xcb_sync_list_system_counters_reply_t* list = xcb_sync_list_system_counters_reply(
      connection_, xcb_sync_list_system_counters(connection_), nullptr);
  if (list) {
    // Read by hand: libxcb's iterator over these entries misreads their padding. Each is
    // COUNTER (4), resolution INT64 (8), name length CARD16 (2), the name, padded to 4.
    const auto* entry = reinterpret_cast<const unsigned char*>(list + 1);
    const unsigned char* end = entry + std::size_t{list->length} * 4;
    for (std::uint32_t i = 0; i < list->counters_len && entry + 14 <= end; ++i) {
      std::uint32_t counter = 0;
      std::uint16_t length = 0;
      std::memcpy(&counter, entry, 4);
      std::memcpy(&length, entry + 12, 2);
      if (entry + 14 + length > end) break;
      if (std::string(reinterpret_cast<const char*>(entry + 14), length) == "IDLETIME")
        idleCounter_ = counter;
      entry += (14u + length + 3u) & ~3u;
    }
    std::free(list);
  }
  if (!idleCounter_) {
    reason = "the X server has no IDLETIME counter";
    return false;
  }
  xEvents_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                               QSocketNotifier::Read);
  QObject::connect(xEvents_.get(), &QSocketNotifier::activated, this, [this] { ReadEvents(); });
  return true;
}

bool QtSession::CanWatchIdle(std::string& reason) {
  if (!OpenDisplay(reason)) return false;
  // The session bus is optional: without one, only logind and full-screen windows count.
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected() && !bus.interface()->isServiceRegistered(kScreenSaverName)) {
    inhibitService_ = std::make_unique<ScreenSaverInhibitService>();
    bus.registerObject("/org/freedesktop/ScreenSaver", inhibitService_.get(),
                       QDBusConnection::ExportScriptableSlots);
    bus.registerObject("/ScreenSaver", inhibitService_.get(),
                       QDBusConnection::ExportScriptableSlots);
    ownsScreenSaverName_ = bus.registerService(kScreenSaverName);
  }
  WatchStore();
  return true;
}

void QtSession::ReadEvents() {
  if (!connection_) return;
  bool idle = false;
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
    if ((event->response_type & 0x7f) == syncEventBase_ + XCB_SYNC_ALARM_NOTIFY) {
      auto* notify = reinterpret_cast<xcb_sync_alarm_notify_event_t*>(event);
      if (notify->alarm == alarm_ && notify->state != XCB_SYNC_ALARMSTATE_DESTROYED) idle = true;
    }
    std::free(event);
  }
  if (xcb_connection_has_error(connection_)) {
    // The server is gone; its socket would read as ready for ever, a busy loop.
    xEvents_->setEnabled(false);
    if (onDisplayLost) onDisplayLost();
    return;
  }
  if (idle && onIdle) onIdle();
}

void QtSession::ArmIdleAlarm(int seconds) {
  if (!connection_) return;
  const std::int64_t ms = std::int64_t{seconds} * 1000;
  SetAlarm(alarm_, ms, XCB_SYNC_TESTTYPE_POSITIVE_TRANSITION, true);
  // The server decides when next to look at its idle counter from the value it last stored.
  // Armed while the idle time is past the value, that stored value is above it, and the
  // input that restarts the count leaves the server asleep: the rise through the value goes
  // unseen until some client wakes it. A second alarm on the fall through the same value
  // makes the input itself wake the server, which then times the rise. It sends no events.
  SetAlarm(fallAlarm_, ms, XCB_SYNC_TESTTYPE_NEGATIVE_TRANSITION, false);
  xcb_flush(connection_);
  ReadEventsLater();
}

void QtSession::SetAlarm(std::uint32_t& alarm, std::int64_t value, std::uint32_t test,
                         bool events) {
  const std::uint32_t mask = XCB_SYNC_CA_COUNTER | XCB_SYNC_CA_VALUE_TYPE | XCB_SYNC_CA_VALUE |
                             XCB_SYNC_CA_TEST_TYPE | XCB_SYNC_CA_DELTA | XCB_SYNC_CA_EVENTS;
  const xcb_sync_int64_t at = Int64(value);
  const xcb_sync_int64_t delta = Int64(0);
  // The values in mask order: counter, value type, value (hi, lo), test type, delta, events.
  const std::uint32_t values[] = {idleCounter_,
                                  XCB_SYNC_VALUETYPE_ABSOLUTE,
                                  static_cast<std::uint32_t>(at.hi),
                                  at.lo,
                                  test,
                                  static_cast<std::uint32_t>(delta.hi),
                                  delta.lo,
                                  events ? 1u : 0u};
  if (!alarm) {
    alarm = xcb_generate_id(connection_);
    xcb_sync_create_alarm(connection_, alarm, mask, values);
  } else {
    xcb_sync_change_alarm(connection_, alarm, mask, values);
  }
}

void QtSession::ReadEventsLater() {
  // A reply, and even a flush, may read events off the socket into libxcb's queue, where
  // the socket notifier no longer sees them: they are read on the next turn of the loop.
  QTimer::singleShot(0, this, [this] { ReadEvents(); });
}

std::int64_t QtSession::IdleMilliseconds() {
  if (!connection_) return 0;
  xcb_sync_query_counter_reply_t* reply = xcb_sync_query_counter_reply(
      connection_, xcb_sync_query_counter(connection_, idleCounter_), nullptr);
  std::int64_t ms = 0;
  if (reply)
    ms = (static_cast<std::int64_t>(reply->counter_value.hi) << 32) | reply->counter_value.lo;
  std::free(reply);
  ReadEventsLater();
  return ms;
}

void QtSession::TakeServerSaver() {
  if (!connection_ || saved_) return;
  xcb_get_screen_saver_reply_t* reply =
      xcb_get_screen_saver_reply(connection_, xcb_get_screen_saver(connection_), nullptr);
  if (!reply) return;
  saved_ = ServerSaver{static_cast<std::int16_t>(reply->timeout),
                       static_cast<std::int16_t>(reply->interval), reply->prefer_blanking,
                       reply->allow_exposures};
  std::free(reply);
  // Timeout 0: the server never blanks on its own while the watcher runs.
  xcb_set_screen_saver(connection_, 0, saved_->interval, saved_->preferBlanking,
                       saved_->allowExposures);
  xcb_flush(connection_);
  ReadEventsLater();
}

void QtSession::RestoreServerSaver() {
  if (!connection_ || !saved_) return;
  xcb_set_screen_saver(connection_, saved_->timeout, saved_->interval, saved_->preferBlanking,
                       saved_->allowExposures);
  xcb_flush(connection_);
  ReadEventsLater();
  saved_.reset();
}

std::optional<std::vector<LogindInhibitor>> QtSession::LogindInhibitors() {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return std::nullopt;
  QDBusMessage call =
      QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                     "org.freedesktop.login1.Manager", "ListInhibitors");
  QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    return std::nullopt;
  std::vector<LogindInhibitor> locks;
  const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
  list.beginArray();
  while (!list.atEnd()) {
    QString what, who, why, mode;
    uint uid = 0, pid = 0;
    list.beginStructure();
    list >> what >> who >> why >> mode >> uid >> pid;
    list.endStructure();
    locks.push_back({what.toStdString(), who.toStdString(), why.toStdString(), mode.toStdString()});
  }
  list.endArray();
  return locks;
}

std::string QtSession::ScreenSaverInhibitor() {
  if (inhibitService_ && ownsScreenSaverName_) return inhibitService_->Holder();
  // A desktop that serves the name itself keeps its inhibitors; the power manager's
  // interface, where it is offered, says whether one is held.
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return {};
  QDBusMessage call = QDBusMessage::createMethodCall(
      "org.freedesktop.PowerManagement", "/org/freedesktop/PowerManagement/Inhibit",
      "org.freedesktop.PowerManagement.Inhibit", "HasInhibit");
  QDBusReply<bool> has = bus.call(call, QDBus::Block, 2000);
  return has.isValid() && has.value() ? "an application (the desktop's power manager)" : "";
}

std::string QtSession::FullScreenWindow() {
  if (!connection_) return {};
  ReadEventsLater();
  const std::string active =
      Property(connection_, root_, Atom(connection_, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
  if (active.size() < 4) return {};
  xcb_window_t window = 0;
  std::memcpy(&window, active.data(), 4);
  if (!window) return {};
  const std::string states =
      Property(connection_, window, Atom(connection_, "_NET_WM_STATE"), XCB_ATOM_ATOM);
  const xcb_atom_t fullScreen = Atom(connection_, "_NET_WM_STATE_FULLSCREEN");
  bool covers = false;
  for (std::size_t i = 0; i + 4 <= states.size(); i += 4) {
    xcb_atom_t atom = 0;
    std::memcpy(&atom, states.data() + i, 4);
    covers = covers || atom == fullScreen;
  }
  if (!covers) return {};
  std::string title = Property(connection_, window, Atom(connection_, "_NET_WM_NAME"),
                               Atom(connection_, "UTF8_STRING"));
  if (title.empty()) title = Property(connection_, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
  return title.empty() ? "(untitled)" : title;
}

bool QtSession::StartSaverRun() {
  if (run_ && run_->state() != QProcess::NotRunning) return false;
  run_ = std::make_unique<QProcess>();
  run_->setProcessChannelMode(QProcess::ForwardedChannels);
  QObject::connect(run_.get(), &QProcess::finished, this, [this] {
    if (onRunEnded) onRunEnded();
  });
  // A watcher started with --verbose hands it on, so the run's events are in its log too.
  QStringList arguments{"/s"};
  if (LogThreshold() == LogLevel::Debug) arguments.prepend("--verbose");
  run_->start(QCoreApplication::applicationFilePath(), arguments);
  return run_->waitForStarted(5000);
}

bool QtSession::Lock(LockWay way) {
  auto runs = [](const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
  };
  switch (way) {
    case LockWay::Logind:
      // Without a session of its own (XDG_SESSION_ID) loginctl has nothing to lock.
      return !Environment("XDG_SESSION_ID").empty() && runs("loginctl", {"lock-session"});
    case LockWay::ScreenSaverService: {
      if (ownsScreenSaverName_) return false;  // that would be this watcher, which has no locker
      QDBusConnection bus = QDBusConnection::sessionBus();
      if (!bus.isConnected()) return false;
      QDBusMessage reply =
          bus.call(QDBusMessage::createMethodCall(kScreenSaverName, "/org/freedesktop/ScreenSaver",
                                                  kScreenSaverName, "Lock"),
                   QDBus::Block, 5000);
      return reply.type() == QDBusMessage::ReplyMessage;
    }
    case LockWay::XdgScreensaver:
      return runs("xdg-screensaver", {"lock"});
  }
  return false;
}

void QtSession::WatchStore() {
  if (storePath_.empty()) return;
  const QString store = QString::fromStdString(storePath_);
  const QString folder = QFileInfo(store).absolutePath();
  // A write goes to the journal files beside the store and changes the folder's entries.
  for (const QString& path : {folder, store, store + "-wal"})
    if (QFileInfo::exists(path) && !storeWatch_.files().contains(path) &&
        !storeWatch_.directories().contains(path))
      storeWatch_.addPath(path);
}

}  // namespace pav::platform::qt

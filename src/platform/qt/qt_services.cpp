#include "platform/qt/qt_services.h"

#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QNetworkInformation>
#include <QTimeZone>
#include <QTimer>
#include <algorithm>

#include "platform/qt/monitor_power.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/resting_beat.h"

namespace pav::platform::qt {

LocalTime QtClock::Now() {
  // Read to the whole second, several times a tick. The local offset costs a look at the
  // time zone file, so it is kept until the zone changes it (a daylight-saving switch).
  const qint64 utc = QDateTime::currentSecsSinceEpoch();
  if (utc == lastUtc_) return lastLocal_;
  lastUtc_ = utc;
  if (utc < offsetFrom_ || utc >= offsetUntil_) {
    const QDateTime at = QDateTime::fromSecsSinceEpoch(utc);
    offset_ = at.offsetFromUtc();
    offsetFrom_ = utc;
    offsetUntil_ = utc + kOffsetLifetimeSeconds;
    const QTimeZone::OffsetData next = QTimeZone::systemTimeZone().nextTransition(at);
    if (next.atUtc.isValid())
      offsetUntil_ = std::min<std::int64_t>(offsetUntil_, next.atUtc.toSecsSinceEpoch());
  }
  lastLocal_ = utc + offset_;
  return lastLocal_;
}

bool QtScreenSaverServices::SetMonitorPower(bool on) {
  return ForceMonitorPower(on);
}

QtTimers::~QtTimers() = default;

Timers::TimerId QtTimers::StartTimer(int intervalMs, std::function<void()> onTick) {
  auto timer = std::make_unique<QTimer>();
  timer->setInterval(intervalMs);
  timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer.get(), &QTimer::timeout, [tick = std::move(onTick)] { tick(); });
  timer->start();
  TimerId id = nextId_++;
  timers_[id] = std::move(timer);
  return id;
}

Timers::TimerId QtTimers::StartRestingTimer(int intervalMs, std::function<bool(int beats)> onTick) {
  TimerId id = nextId_++;
  timers_[id] = std::make_unique<RestingBeat>(intervalMs, std::move(onTick), restCondition_);
  return id;
}

void QtTimers::StopTimer(TimerId id) {
  timers_.erase(id);
}

void QtEventQueue::Post(std::function<void()> action) {
  QMetaObject::invokeMethod(qApp, std::move(action), Qt::QueuedConnection);
}

QtCursor::~QtCursor() {
  if (blanked_ && qApp) QApplication::restoreOverrideCursor();
}

Point QtCursor::GetCursorPos() {
  if (!reader_) reader_ = std::make_unique<PointerReader>();
  const std::optional<QPoint> read = reader_->Read();
  const QPoint p = read ? *read : QCursor::pos();
  return {p.x(), p.y()};
}

bool QtCursor::MotionReported() const {
  return reader_ && reader_->WatchesMotion();
}

int QtCursor::ShowCursor(bool show) {
  count_ += show ? 1 : -1;
  bool blank = count_ < 0;
  if (blank != blanked_) {
    if (blank) {
      QApplication::setOverrideCursor(Qt::BlankCursor);
    } else {
      QApplication::restoreOverrideCursor();
    }
    blanked_ = blank;
  }
  return count_;
}

std::optional<bool> QtNetwork::IsConnected() {
  if (!loaded_) {
    loaded_ = true;
    available_ = QNetworkInformation::loadDefaultBackend() && QNetworkInformation::instance();
  }
  // Without a network-state service the machine counts as connected, so pages are
  // requested from the network as usual.
  if (!available_) return true;
  auto reach = QNetworkInformation::instance()->reachability();
  return reach != QNetworkInformation::Reachability::Disconnected;
}

void QtShutdown::RequestRestart(bool force) {
  // Interactive: the login manager may ask the user to authorise the restart. A forced
  // restart asks nobody.
  QDBusMessage call =
      QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                     "org.freedesktop.login1.Manager", "Reboot");
  call << QVariant(!force);
  QDBusConnection::systemBus().call(call, QDBus::NoBlock);
}

}  // namespace pav::platform::qt

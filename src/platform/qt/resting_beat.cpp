#include "platform/qt/resting_beat.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <algorithm>
#include <utility>
#include <vector>

namespace pav::platform::qt {
namespace {

// The timers of every beat of the thread: one beat's tick is no news to another, or the
// runs of two monitors would keep waking each other.
std::vector<const QObject*>& BeatTimers() {
  static thread_local std::vector<const QObject*> timers;
  return timers;
}

bool IsBeatTimer(const QObject* object) {
  const std::vector<const QObject*>& timers = BeatTimers();
  return std::find(timers.begin(), timers.end(), object) != timers.end();
}

}  // namespace

RestingBeat::RestingBeat(int intervalMs, std::function<bool(int)> onTick,
                         std::function<bool()> mayRest)
    : intervalMs_(std::max(1, intervalMs)),
      onTick_(std::move(onTick)),
      mayRest_(std::move(mayRest)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
  clock_.start();
  // A beat a few milliseconds after the second begins reads the new second.
  constexpr qint64 kAfterSecondMs = 3;
  const qint64 wall = QDateTime::currentMSecsSinceEpoch();
  phaseMs_ = ((kAfterSecondMs - wall) % intervalMs_ + intervalMs_) % intervalMs_;
  QCoreApplication::instance()->installEventFilter(this);
  QCoreApplication::instance()->installNativeEventFilter(this);
  BeatTimers().push_back(&timer_);
  ArmForBeat(1);
}

RestingBeat::~RestingBeat() {
  std::vector<const QObject*>& timers = BeatTimers();
  timers.erase(std::remove(timers.begin(), timers.end(), &timer_), timers.end());
  if (QCoreApplication* app = QCoreApplication::instance()) {
    app->removeEventFilter(this);
    app->removeNativeEventFilter(this);
  }
}

qint64 RestingBeat::BeatAt(qint64 ms) const {
  return (ms - phaseMs_ + intervalMs_ / 2) / intervalMs_;
}

qint64 RestingBeat::BeatFrom(qint64 ms) const {
  return (ms - phaseMs_ + intervalMs_ - 1) / intervalMs_;
}

void RestingBeat::ArmForBeat(qint64 beat) {
  const qint64 at = phaseMs_ + beat * intervalMs_;
  timer_.start(static_cast<int>(std::max<qint64>(0, at - clock_.elapsed())));
}

void RestingBeat::Tick() {
  resting_ = false;
  const qint64 beat = std::max(lastBeat_ + 1, BeatAt(clock_.elapsed()));
  const int beats = static_cast<int>(beat - lastBeat_);
  lastBeat_ = beat;
  QPointer<RestingBeat> alive(this);
  const bool idle = onTick_(beats);
  if (!alive) return;  // the tick stopped its own timer
  if (!idle || !mayRest_ || !mayRest_()) {
    ArmForBeat(beat + 1);
    return;
  }
  // The first beat on which the wall clock reads the next second: the clock the program
  // reads is whole seconds, so the beats before it would see what this one saw.
  const qint64 wall = QDateTime::currentMSecsSinceEpoch();
  const qint64 secondAt = clock_.elapsed() + (1000 - wall % 1000);
  const qint64 next = std::max(beat + 1, BeatFrom(secondAt));
  resting_ = true;
  ArmForBeat(next);
}

void RestingBeat::Wake() {
  resting_ = false;
  ArmForBeat(std::max(lastBeat_ + 1, BeatFrom(clock_.elapsed() + 1)));
}

bool RestingBeat::eventFilter(QObject* watched, QEvent* event) {
  if (resting_ && !IsBeatTimer(watched)) Wake();
  return QObject::eventFilter(watched, event);
}

bool RestingBeat::nativeEventFilter(const QByteArray&, void*, qintptr*) {
  if (resting_) Wake();
  return false;
}

}  // namespace pav::platform::qt

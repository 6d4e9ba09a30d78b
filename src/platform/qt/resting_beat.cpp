#include "platform/qt/resting_beat.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <algorithm>
#include <utility>

namespace pav::platform::qt {

RestingBeat::RestingBeat(int intervalMs, std::function<bool(int)> onTick,
                         std::function<bool()> mayRest)
    : intervalMs_(std::max(1, intervalMs)),
      onTick_(std::move(onTick)),
      mayRest_(std::move(mayRest)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
  clock_.start();
  QCoreApplication::instance()->installEventFilter(this);
  QCoreApplication::instance()->installNativeEventFilter(this);
  ArmForBeat(1);
}

RestingBeat::~RestingBeat() {
  if (QCoreApplication* app = QCoreApplication::instance()) {
    app->removeEventFilter(this);
    app->removeNativeEventFilter(this);
  }
}

qint64 RestingBeat::BeatAt(qint64 ms) const {
  return (ms + intervalMs_ / 2) / intervalMs_;
}

void RestingBeat::ArmForBeat(qint64 beat) {
  timer_.start(static_cast<int>(std::max<qint64>(0, beat * intervalMs_ - clock_.elapsed())));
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
  const qint64 next = std::max(beat + 1, (secondAt + intervalMs_ - 1) / intervalMs_);
  resting_ = true;
  ArmForBeat(next);
}

void RestingBeat::Wake() {
  resting_ = false;
  ArmForBeat(std::max(lastBeat_ + 1, clock_.elapsed() / intervalMs_ + 1));
}

bool RestingBeat::eventFilter(QObject* watched, QEvent* event) {
  if (resting_ && watched != &timer_) Wake();
  return QObject::eventFilter(watched, event);
}

bool RestingBeat::nativeEventFilter(const QByteArray&, void*, qintptr*) {
  if (resting_) Wake();
  return false;
}

}  // namespace pav::platform::qt

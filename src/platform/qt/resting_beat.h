#pragma once
// The main timer's beat, left out while nothing can change. At rest a wake-up of the event
// loop costs more than the tick it brings, and a program that only waits for the clock
// woke five times a second for nothing. After a tick that found nothing but waiting to do,
// the next one comes on the first beat after the wall clock's next second, unless anything
// reaches the program first: any event handled on this thread or sent by the window system
// brings it on the next beat, as if no beat had been left out.

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

namespace pav::platform::qt {

class RestingBeat : public QObject, private QAbstractNativeEventFilter {
 public:
  // The beat rests only while mayRest says so as well (the pointer's motion reaches the
  // program as events); without it, it never rests.
  RestingBeat(int intervalMs, std::function<bool(int beats)> onTick, std::function<bool()> mayRest);
  ~RestingBeat() override;
  RestingBeat(const RestingBeat&) = delete;
  RestingBeat& operator=(const RestingBeat&) = delete;

  bool Resting() const { return resting_; }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;
  void Tick();
  void Wake();
  // The beat nearest to ms of clock_ (a timer comes a little late), and the first at or after.
  qint64 BeatAt(qint64 ms) const;
  qint64 BeatFrom(qint64 ms) const;
  void ArmForBeat(qint64 beat);

  int intervalMs_;
  std::function<bool(int)> onTick_;
  std::function<bool()> mayRest_;
  QTimer timer_;
  QElapsedTimer clock_;
  // Where on clock_ the beats fall: just after the wall clock's whole seconds, so that the
  // beats of every run of the process (one a monitor) rest and wake together.
  qint64 phaseMs_ = 0;
  qint64 lastBeat_ = 0;  // the beat of the last tick
  bool resting_ = false;
};

}  // namespace pav::platform::qt

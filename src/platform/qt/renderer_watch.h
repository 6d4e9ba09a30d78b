#pragma once
// Watches the renderer behind one view: a script round trip every few seconds while the
// page is live (visible or loading) tells a renderer stuck in a script loop, and the
// renderer's resident memory, read while the page is hidden, tells one past its ceiling.

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

class QWebEnginePage;

namespace pav::platform::qt {

class RendererWatch : public QObject {
 public:
  // A renderer that has not answered a ping for this long counts as hung; with a ping every
  // few seconds it is found within 15 s.
  static constexpr int kPingIntervalMs = 3000;
  static constexpr int kHungAfterMs = 10000;

  RendererWatch(QWebEnginePage& page, QObject* parent);
  // Whether the page should answer now: visible or loading, and running scripts.
  std::function<bool()> isLive;
  std::function<bool()> isHidden;
  // Called once per event; the watch has killed the renderer already.
  std::function<void()> onHung;
  std::function<void(std::int64_t residentBytes)> onOverMemory;
  void SetMemoryCeiling(std::int64_t bytes) { ceiling_ = bytes; }
  // A renderer past the ceiling is killed and told (onOverMemory); true when it was.
  bool CheckMemory();
  // No ping is waiting for its answer: the renderer answered the last one, or was never asked.
  bool Answered() const { return pingSentAt_ == 0; }

  // The resident memory of a process, from its /proc status; 0 when unknown.
  static std::int64_t ResidentBytes(qint64 pid);
  // A quarter of the machine's memory.
  static std::int64_t DefaultCeiling();

 private:
  void Check();
  void Kill();

  QWebEnginePage& page_;
  QTimer timer_;
  qint64 pingSentAt_ = 0;  // of the ping not answered yet; 0 when none
  int serial_ = 0;
  std::int64_t ceiling_ = 0;
};

}  // namespace pav::platform::qt

#pragma once
// Watches the renderer behind one view: a script round trip while the page is live (visible
// or loading) tells a renderer stuck in a script loop, and the renderer's resident memory,
// read once the page is hidden, tells one past its ceiling. A renderer whose main thread
// hardly ran since the last look is in no loop: it is asked only now and then, so a page at
// rest costs the renderer nothing. The looks are driven from outside (QtBrowsers::Upkeep, at
// the program's main tick), so the watch wakes the program no more often than the tick does.
//
// A question belongs to the renderer and the document it was put to. A view that goes to
// another site moves to another renderer, and the engine ends the one it left (with a script
// loop in it, within a second here): a question still out then says nothing about the new
// page, whose renderer must not be killed for it.

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

class QWebEnginePage;

namespace pav::platform::qt {

class RendererWatch : public QObject {
 public:
  // A look every few seconds. A renderer that has not answered a ping by the third look
  // after it counts as hung: a loop is seen running at the look after it began and found
  // 9 s later, within 12 s.
  static constexpr int kPingIntervalMs = 3000;
  static constexpr int kHungAfterLooks = 3;
  // Ran for at least this share of the time since the last look: asked at this look.
  static constexpr int kBusyPerMille = 10;
  // A live renderer that stays idle is still asked at every this many looks (one blocked
  // without running, which no loop explains, is found too, later), and a hidden page's
  // memory is read again after as many.
  static constexpr int kQuietLooksPerPing = 10;
  // A document left with its question unanswered at a look, while its renderer's main
  // thread ran at least this share of the time since the question: a script that never
  // returns.
  static constexpr int kStuckPerMille = 900;

  RendererWatch(QWebEnginePage& page, QObject* parent);
  ~RendererWatch() override;
  RendererWatch(const RendererWatch&) = delete;
  RendererWatch& operator=(const RendererWatch&) = delete;
  // Whether the page should answer now: visible or loading, and running scripts.
  std::function<bool()> isLive;
  std::function<bool()> isHidden;
  // Called once per event; the watch has killed the renderer already. onHung is about the
  // document in the view now, onLeftHung about one it has left (its address).
  std::function<void()> onHung;
  std::function<void(const std::string& address)> onLeftHung;
  std::function<void(std::int64_t residentBytes)> onOverMemory;
  void SetMemoryCeiling(std::int64_t bytes) { ceiling_ = bytes; }
  // A renderer past the ceiling is killed and told (onOverMemory); true when it was.
  bool CheckMemory();
  // The view asks for another document (its address): a question still out stays with the
  // document it was put to, and is judged now if its renderer has been stuck since.
  void NewDocument(const std::string& address);
  // The document in the view owes no answer: it answered the last ping, or was never asked.
  bool Answered() const { return ping_.sentAt == 0 || ping_.left; }
  // One look: the question out answered or not, the hidden page's memory, a new question.
  void Look();

  // The resident memory of a process, from its /proc status; 0 when unknown.
  static std::int64_t ResidentBytes(qint64 pid);
  // A quarter of the machine's memory.
  static std::int64_t DefaultCeiling();

 private:
  // The question out, with the renderer and the document it was put to.
  struct Ping {
    qint64 sentAt = 0;  // 0: none out
    qint64 pid = 0;
    std::int64_t started = -1;  // the process's start time, against a reused process id
    std::int64_t ranNs = -1;    // its main thread's run time when asked
    int looks = 0;              // looks since, unanswered
    std::string document;
    bool left = false;  // the view has asked for another document since
    bool told = false;  // found stuck as it was left, and told
  };

  void Send(qint64 pid, qint64 now);
  // A look with a question out; false when the question was dropped and the look goes on.
  bool Judge();
  // The renderer asked has run flat out since, without answering at a look.
  bool Stuck(qint64 now);
  void Forget();
  void Kill(qint64 pid);
  // Whether the renderer's main thread ran a noticeable share of the time since the last
  // look; true when that is not known (a new renderer, the first look while live).
  bool RanSinceLastLook(qint64 pid, qint64 now);
  // Nanoseconds the renderer's main thread has run on a processor; -1 when unknown. Its
  // count is kept open and read again at each look.
  std::int64_t MainThreadNanoseconds(qint64 pid);

  // The start time of a process (clock ticks after boot, /proc/PID/stat); -1 when it is gone.
  static std::int64_t StartTime(qint64 pid);

  QWebEnginePage& page_;
  Ping ping_;
  std::string document_;  // the address of the document the view asked for last
  int quietLooks_ = 0;
  int hiddenLooks_ = 0;
  int serial_ = 0;
  qint64 lastPid_ = 0;
  qint64 lastLookAt_ = 0;
  std::int64_t lastRanNs_ = -1;
  bool wasHidden_ = false;
  int runCount_ = -1;  // the open schedstat of runCountPid_
  qint64 runCountPid_ = 0;
  std::int64_t ceiling_ = 0;
};

}  // namespace pav::platform::qt

#pragma once
// The pointer position over a connection of our own to the X server: the query and its
// answer stay on the calling thread. The toolkit's own query hands its answer over from its
// event thread, waking that thread as well at every read, which a program that reads the
// pointer five times a second while idle cannot afford. Where the server reports raw
// pointer motion (XInput 2.1 or later, whatever window has the pointer or grabbed it), the
// query is made only after motion, after a pointer event of the toolkit's own windows (a
// warp, as test tools move the pointer, reports no raw motion but moves over them), and
// every few seconds for a warp elsewhere, that one asked at one read and its answer taken at
// the next. The server's reports wake the event loop as they come, so a read at rest makes
// no call to the system at all.

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QPoint>
#include <QSocketNotifier>
#include <memory>
#include <optional>

struct xcb_connection_t;

namespace pav::platform::qt {

class PointerReader : private QAbstractNativeEventFilter {
 public:
  PointerReader();
  ~PointerReader() override;
  PointerReader(const PointerReader&) = delete;
  PointerReader& operator=(const PointerReader&) = delete;

  // In the toolkit's device-independent pixels, as QCursor::pos() gives it; nothing when
  // the server cannot be asked (no X display, a broken connection).
  std::optional<QPoint> Read();
  // Whether the server reports the pointer's motion, so that only a warp elsewhere can move
  // it unseen between two reads.
  bool WatchesMotion() const;

  // A warp over another program's window is seen at the first read this long after the last
  // query, answered at the read after it. Time rather than a count of reads: the main timer
  // leaves out its ticks at rest.
  static constexpr qint64 kQueryIntervalMs = 5000;

 private:
  bool WatchMotion();
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;
  // Whether the server reported motion; takes what it sent from the connection (read from
  // the socket when it is readable, else only what a query's answer brought along).
  bool MotionArrived(bool readable);
  // The position in the answer to the query of that sequence number.
  std::optional<QPoint> Answer(unsigned sequence);

  xcb_connection_t* connection_ = nullptr;
  unsigned root_ = 0;
  bool watching_ = false;
  int inputOpcode_ = -1;   // the server's number of the XInput extension
  bool stirred_ = false;   // a pointer event reached the toolkit since the last read
  bool reported_ = false;  // the server reported motion since the last read
  std::unique_ptr<QSocketNotifier> reports_;
  std::optional<QPoint> last_;
  QElapsedTimer sinceQuery_;
  bool lookOut_ = false;  // a query for a warp is out, its answer taken at the next read
  unsigned lookCookie_ = 0;
};

// A position in the server's pixels as the toolkit places it: each screen keeps its top left
// corner and divides the rest by its pixel ratio.
QPoint LogicalOfNative(const QPoint& native);

}  // namespace pav::platform::qt

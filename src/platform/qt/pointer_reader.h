#pragma once
// The pointer position over a connection of our own to the X server: the query and its
// answer stay on the calling thread. The toolkit's own query hands its answer over from its
// event thread, waking that thread as well at every read, which a program that reads the
// pointer five times a second while idle cannot afford.

#include <QPoint>
#include <optional>

struct xcb_connection_t;

namespace pav::platform::qt {

class PointerReader {
 public:
  PointerReader();
  ~PointerReader();
  PointerReader(const PointerReader&) = delete;
  PointerReader& operator=(const PointerReader&) = delete;

  // In the toolkit's device-independent pixels, as QCursor::pos() gives it; nothing when
  // the server cannot be asked (no X display, a broken connection).
  std::optional<QPoint> Read();

 private:
  xcb_connection_t* connection_ = nullptr;
  unsigned root_ = 0;
};

// A position in the server's pixels as the toolkit places it: each screen keeps its top left
// corner and divides the rest by its pixel ratio.
QPoint LogicalOfNative(const QPoint& native);

}  // namespace pav::platform::qt

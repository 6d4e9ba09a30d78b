// A picture of a window taken once it has settled, so that what was drawn last is in it.
#pragma once

#include <QDeadlineTimer>
#include <QImage>
#include <QTest>

namespace pav::testing_support {

// Grabs until two grabs in a row are alike, or the deadline passes (the last grab then).
template <typename Grab>
QImage SettledPicture(Grab grab, int timeoutMs = 3000) {
  QImage last = grab();
  const QDeadlineTimer deadline(timeoutMs);
  while (!deadline.hasExpired()) {
    QTest::qWait(30);  // the gap between two grabs: events are handled in it
    QImage next = grab();
    if (next == last) return next;
    last = next;
  }
  return last;
}

}  // namespace pav::testing_support

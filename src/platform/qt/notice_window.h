#pragma once
// A short notice over the show: one line in the tooltip colours at the bottom of the screen
// that shows the presentation, for a few seconds, taking neither the focus nor the mouse.

#include <QLabel>
#include <QTimer>

namespace pav::platform::qt {

class NoticeWindow : public QLabel {
 public:
  NoticeWindow();
  // Shows text (shortened in the middle when it is wider than half the screen) on the
  // screen of over, or the primary screen; a new notice replaces the one on show.
  void Show(const QString& text, QWidget* over);

 private:
  QTimer hideTimer_;
};

}  // namespace pav::platform::qt

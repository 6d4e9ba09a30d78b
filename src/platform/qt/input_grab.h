#pragma once
// The keyboard and the pointer held by the program's full-screen window while a run plays
// that must end in a locked session: window-manager shortcuts and other programs cannot
// reach the desktop behind it. Retried until the window is on screen (an X grab needs a
// viewable window).

#include <QTimer>

namespace pav::platform::qt {

class InputGrab {
 public:
  InputGrab();
  ~InputGrab();
  void Hold();
  void Release();
  bool Held() const { return keyboard_ && pointer_; }

 private:
  void Try();
  QTimer retry_;
  bool wanted_ = false;
  bool keyboard_ = false;
  bool pointer_ = false;
};

}  // namespace pav::platform::qt

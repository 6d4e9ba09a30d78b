#pragma once
// The keyboard and the pointer held by the program's full-screen window while a run plays
// that must end in a locked session: window-manager shortcuts and other programs cannot
// reach the desktop behind it. Retried until the window is on screen (an X grab needs a
// viewable window), and taken again when the server ends it without being asked: it does
// when the grab window stops being viewable (unmapped by the window manager, say), and
// says so only by the focus leaving with the "ungrab" mode.

#include <QAbstractNativeEventFilter>
#include <QTimer>

namespace pav::platform::qt {

class InputGrab : private QAbstractNativeEventFilter {
 public:
  InputGrab();
  ~InputGrab() override;
  InputGrab(const InputGrab&) = delete;
  InputGrab& operator=(const InputGrab&) = delete;
  void Hold();
  void Release();
  bool Held() const { return keyboard_ && pointer_; }

 private:
  void Try();
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;
  QTimer retry_;
  bool filtering_ = false;
  unsigned window_ = 0;  // the window the grabs were taken for
  bool wanted_ = false;
  bool keyboard_ = false;
  bool pointer_ = false;
};

}  // namespace pav::platform::qt

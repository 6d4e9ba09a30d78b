#include "platform/qt/input_grab.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cstdint>
#include <cstdlib>

namespace pav::platform::qt {

namespace {

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// The visible top-level window that covers its screen: the show. Nothing else (the
// configuration dialog of a "/c" start) takes the keyboard from the desktop.
xcb_window_t ShowWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    const QScreen* screen = w->screen();
    if (w->isVisible() && screen && w->frameGeometry().contains(screen->geometry()))
      return static_cast<xcb_window_t>(w->winId());
  }
  return 0;
}

}  // namespace

InputGrab::InputGrab() {
  retry_.setInterval(200);
  QObject::connect(&retry_, &QTimer::timeout, [this] { Try(); });
}

InputGrab::~InputGrab() {
  Release();
  if (filtering_ && QCoreApplication::instance())
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

void InputGrab::Hold() {
  if (!filtering_ && QCoreApplication::instance()) {
    QCoreApplication::instance()->installNativeEventFilter(this);
    filtering_ = true;
  }
  wanted_ = true;
  Try();
  if (!Held()) retry_.start();
}

void InputGrab::Try() {
  xcb_connection_t* c = Connection();
  const xcb_window_t window = ShowWindow();
  if (!wanted_ || !c || !window) return;
  window_ = window;
  if (!keyboard_) {
    xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
        c,
        xcb_grab_keyboard(c, 1, window, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr);
    keyboard_ = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
  }
  if (!pointer_) {
    const std::uint16_t events =
        XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE;
    xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(
        c,
        xcb_grab_pointer(c, 1, window, events, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                         XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    pointer_ = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
  }
  if (Held()) retry_.stop();
}

bool InputGrab::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (!wanted_ || !(keyboard_ || pointer_) || type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const std::uint8_t kind = event->response_type & 0x7f;
  bool lost = false;
  if (kind == XCB_FOCUS_OUT) {
    lost = reinterpret_cast<const xcb_focus_out_event_t*>(event)->mode == XCB_NOTIFY_MODE_UNGRAB;
  } else if (kind == XCB_UNMAP_NOTIFY) {
    lost = reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window == window_;
  }
  if (lost) {
    // Both again: a grab the client still has is only renewed.
    keyboard_ = pointer_ = false;
    retry_.start();
  }
  return false;
}

void InputGrab::Release() {
  wanted_ = false;
  retry_.stop();
  xcb_connection_t* c = Connection();
  if (c && keyboard_) xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
  if (c && pointer_) xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
  if (c && (keyboard_ || pointer_)) xcb_flush(c);
  keyboard_ = pointer_ = false;
}

}  // namespace pav::platform::qt

#include "platform/qt/x11_window_hints.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>

namespace pav::platform::qt {

namespace {

xcb_connection_t* Connection() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

}  // namespace

void SetOwnerWindow(QWidget& window, QWidget* owner) {
  window.winId();  // the native window
  QWindow* handle = window.windowHandle();
  QWindow* ownerHandle = owner ? (owner->winId(), owner->windowHandle()) : nullptr;
  if (!handle || handle->transientParent() == ownerHandle) return;
  handle->setTransientParent(ownerHandle);
  if (!window.isVisible()) return;
  xcb_connection_t* c = Connection();
  if (!c) return;
  const auto id = static_cast<xcb_window_t>(handle->winId());
  if (ownerHandle) {
    const auto ownerId = static_cast<xcb_window_t>(ownerHandle->winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW,
                        32, 1, &ownerId);
  } else {
    xcb_delete_property(c, id, XCB_ATOM_WM_TRANSIENT_FOR);
  }
  xcb_flush(c);
}

void SetServerBackground(QWidget& window, QColor colour) {
  xcb_connection_t* c = Connection();
  if (!c) return;
  // A true-colour visual of 24 or 32 bits, as every current X server offers: the pixel is
  // the colour's red, green and blue.
  const quint32 pixel = colour.rgb() & 0xFFFFFFu;
  xcb_change_window_attributes(c, static_cast<xcb_window_t>(window.winId()), XCB_CW_BACK_PIXEL,
                               &pixel);
  xcb_flush(c);
}

}  // namespace pav::platform::qt

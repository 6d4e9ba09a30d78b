#include "platform/qt/foreign_window.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>

namespace pav::platform::qt {

std::optional<Point> ForeignWindowSize(std::int64_t window) {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c || window <= 0) return std::nullopt;
  auto cookie = xcb_get_geometry(c, static_cast<xcb_drawable_t>(window));
  xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(c, cookie, nullptr);
  if (!reply) return std::nullopt;
  Point size{reply->width, reply->height};
  std::free(reply);
  return size;
}

std::int64_t RootWindowId() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return 0;
  const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  return screens.rem > 0 ? screens.data->root : 0;
}

}  // namespace pav::platform::qt

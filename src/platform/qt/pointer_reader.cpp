#include "platform/qt/pointer_reader.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>

namespace pav::platform::qt {

PointerReader::PointerReader() {
  // Only where the toolkit itself talks to an X server, and the same one.
  if (QGuiApplication::platformName() != "xcb" || qEnvironmentVariableIsEmpty("DISPLAY")) return;
  connection_ = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection_)) {
    xcb_disconnect(connection_);
    connection_ = nullptr;
    return;
  }
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

PointerReader::~PointerReader() {
  if (connection_) xcb_disconnect(connection_);
}

std::optional<QPoint> PointerReader::Read() {
  if (!connection_ || xcb_connection_has_error(connection_)) return std::nullopt;
  xcb_query_pointer_reply_t* reply =
      xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr);
  if (!reply) return std::nullopt;
  const QPoint native(reply->root_x, reply->root_y);
  std::free(reply);
  return LogicalOfNative(native);
}

QPoint LogicalOfNative(const QPoint& native) {
  for (QScreen* screen : QGuiApplication::screens()) {
    const qreal ratio = screen->devicePixelRatio();
    const QRect logical = screen->geometry();
    const QRect pixels(logical.topLeft(), logical.size() * ratio);
    if (!pixels.contains(native)) continue;
    if (ratio == 1.0) return native;
    const QPointF offset = QPointF(native - logical.topLeft()) / ratio;
    return logical.topLeft() + offset.toPoint();
  }
  return native;
}

}  // namespace pav::platform::qt

#include "platform/qt/pointer_reader.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cstdint>
#include <cstdlib>
#include <utility>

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
  watching_ = WatchMotion();
  if (!watching_) return;
  QCoreApplication::instance()->installNativeEventFilter(this);
  reports_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                               QSocketNotifier::Read);
  QObject::connect(reports_.get(), &QSocketNotifier::activated, [this] {
    if (MotionArrived(true)) reported_ = true;
    // A connection the server closed stays readable: it would wake the loop for ever.
    if (xcb_connection_has_error(connection_)) reports_->setEnabled(false);
  });
}

bool PointerReader::WatchMotion() {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xcb_input_id);
  if (!extension || !extension->present) return false;
  inputOpcode_ = extension->major_opcode;
  // Raw events reach the root windows whatever grabs there are from version 2.1 on.
  xcb_input_xi_query_version_reply_t* version = xcb_input_xi_query_version_reply(
      connection_, xcb_input_xi_query_version(connection_, 2, 2), nullptr);
  if (!version) return false;
  const bool recent =
      version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 1);
  std::free(version);
  if (!recent) return false;
  struct {
    xcb_input_event_mask_t head;
    std::uint32_t bits;
  } mask{{XCB_INPUT_DEVICE_ALL, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_MOTION};
  bool selected = true;
  for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection_)); roots.rem;
       xcb_screen_next(&roots)) {
    xcb_generic_error_t* error = xcb_request_check(
        connection_,
        xcb_input_xi_select_events_checked(connection_, roots.data->root, 1, &mask.head));
    if (error) selected = false;
    std::free(error);
  }
  return selected;
}

bool PointerReader::MotionArrived(bool readable) {
  // Any event counts: only raw motion is asked for, and an error is worth a query too.
  bool arrived = false;
  while (xcb_generic_event_t* event =
             readable ? xcb_poll_for_event(connection_) : xcb_poll_for_queued_event(connection_)) {
    arrived = true;
    std::free(event);
  }
  return arrived;
}

bool PointerReader::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const std::uint8_t kind = event->response_type & 0x7f;
  if (kind == XCB_MOTION_NOTIFY || kind == XCB_ENTER_NOTIFY || kind == XCB_LEAVE_NOTIFY) {
    stirred_ = true;
  } else if (kind == XCB_GE_GENERIC) {
    const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
    if (generic->extension == inputOpcode_ &&
        (generic->event_type == XCB_INPUT_MOTION || generic->event_type == XCB_INPUT_ENTER ||
         generic->event_type == XCB_INPUT_LEAVE))
      stirred_ = true;
  }
  return false;
}

PointerReader::~PointerReader() {
  reports_.reset();
  if (connection_) xcb_disconnect(connection_);
}

std::optional<QPoint> PointerReader::Read() {
  if (!connection_ || xcb_connection_has_error(connection_)) return std::nullopt;
  // The answer to the look for a warp sent at the last read: there since, so taking it
  // waits for nothing.
  if (lookOut_) {
    lookOut_ = false;
    const std::optional<QPoint> looked = Answer(lookCookie_);
    if (looked) last_ = looked;
    if (reports_ && !xcb_connection_has_error(connection_)) reports_->setEnabled(true);
  }
  const bool queued = watching_ && MotionArrived(false);
  const bool moved = std::exchange(reported_, false) | std::exchange(stirred_, false) | queued;
  if (!watching_ || !last_ || moved) {
    sinceQuery_.start();
    last_ = Answer(xcb_query_pointer(connection_, root_).sequence);
    return last_;
  }
  // The beat before the interval's end counts: the answer comes one read later.
  constexpr qint64 kEarlyMs = 300;
  if (!lookOut_ && sinceQuery_.hasExpired(kQueryIntervalMs - kEarlyMs)) {
    // Asked now and answered at the next read: a wait for the answer here would be one
    // more wake-up of the thread, and the answer itself another through the socket's
    // notifier, which stays off until it is taken.
    sinceQuery_.start();
    lookCookie_ = xcb_query_pointer(connection_, root_).sequence;
    xcb_flush(connection_);
    lookOut_ = true;
    if (reports_) reports_->setEnabled(false);
  }
  return last_;
}

bool PointerReader::WatchesMotion() const {
  return watching_ && connection_ && !xcb_connection_has_error(connection_);
}

std::optional<QPoint> PointerReader::Answer(unsigned sequence) {
  xcb_query_pointer_reply_t* reply =
      xcb_query_pointer_reply(connection_, xcb_query_pointer_cookie_t{sequence}, nullptr);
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

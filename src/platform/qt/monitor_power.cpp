#include "platform/qt/monitor_power.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/dpms.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>

namespace pav::platform::qt {
namespace {

xcb_connection_t* Connection() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// Whether this program enabled DPMS to force the monitors off.
bool enabledByUs = false;

bool Capable(xcb_connection_t* c) {
  // A request of an extension the server lacks breaks the whole connection: ask first.
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_dpms_id);
  if (!extension || !extension->present) return false;
  xcb_dpms_capable_reply_t* reply = xcb_dpms_capable_reply(c, xcb_dpms_capable(c), nullptr);
  const bool capable = reply && reply->capable;
  std::free(reply);
  return capable;
}

bool Enabled(xcb_connection_t* c) {
  xcb_dpms_info_reply_t* reply = xcb_dpms_info_reply(c, xcb_dpms_info(c), nullptr);
  const bool enabled = reply && reply->state;
  std::free(reply);
  return enabled;
}

bool Checked(xcb_connection_t* c, xcb_void_cookie_t cookie) {
  xcb_generic_error_t* error = xcb_request_check(c, cookie);
  std::free(error);
  return error == nullptr;
}

}  // namespace

bool ForceMonitorPower(bool on) {
  xcb_connection_t* c = Connection();
  if (!c || !Capable(c)) return false;
  if (!on && !Enabled(c)) {
    if (!Checked(c, xcb_dpms_enable_checked(c))) return false;
    enabledByUs = true;
  }
  const bool forced = Checked(
      c, xcb_dpms_force_level_checked(c, on ? XCB_DPMS_DPMS_MODE_ON : XCB_DPMS_DPMS_MODE_OFF));
  if (on && enabledByUs) {
    Checked(c, xcb_dpms_disable_checked(c));
    enabledByUs = false;
  }
  return forced;
}

}  // namespace pav::platform::qt

// The keyboard and pointer held by the show's window, taken again when the server drops them.
#include "platform/qt/input_grab.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <functional>

using namespace pav::platform::qt;

namespace {

bool Until(const std::function<bool()>& condition, int ms = 5000) {
  QElapsedTimer waited;
  waited.start();
  while (!condition()) {
    if (waited.hasExpired(ms)) return false;
    QTest::qWait(20);
  }
  return true;
}

// Whether another client is refused the keyboard: someone holds it.
bool KeyboardTaken(xcb_connection_t* other) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
  xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
      other,
      xcb_grab_keyboard(other, 1, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
      nullptr);
  const bool taken = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
  if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS) {
    xcb_ungrab_keyboard(other, XCB_CURRENT_TIME);
    xcb_flush(other);
  }
  std::free(reply);
  return taken;
}

}  // namespace

TEST(InputGrab, AGrabTheServerDropsIsTakenAgainWhenTheWindowIsBack) {
  xcb_connection_t* other = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(other));
  QWidget show;
  show.setGeometry(QGuiApplication::primaryScreen()->geometry());
  show.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&show));
  {
    InputGrab grab;
    grab.Hold();
    ASSERT_TRUE(Until([&] { return grab.Held() && KeyboardTaken(other); }));
    // Unmapped behind the toolkit's back, as a window manager may: the server ends the grab.
    const auto window = static_cast<xcb_window_t>(show.winId());
    xcb_unmap_window(other, window);
    xcb_flush(other);
    ASSERT_TRUE(Until([&] { return !KeyboardTaken(other); }));
    xcb_map_window(other, window);
    xcb_flush(other);
    EXPECT_TRUE(Until([&] { return grab.Held() && KeyboardTaken(other); }))
        << "the grab is taken again once the window is viewable";
    grab.Release();
    EXPECT_TRUE(Until([&] { return !KeyboardTaken(other); }));
  }
  xcb_disconnect(other);
}

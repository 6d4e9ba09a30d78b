// The idle watcher's alarm on the display's IDLETIME counter, with input made from another
// connection as a device makes it (XTest) and nothing else talking to the server after it,
// as on a session at rest.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <string>

#include "platform/qt/qt_session.h"

using pav::platform::qt::QtSession;

// Armed while the session has been idle past the delay (a watcher that starts late, or
// re-arms after a run that could not start), the alarm waits for input and fires one delay
// after it: the input alone has to get the server to time the next rise of its counter.
TEST(IdleAlarm, ArmedPastItsValueItFiresOneDelayAfterTheNextInput) {
  xcb_connection_t* mover = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(mover));
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(mover)).data->root;
  int spot = 0;
  const auto input = [&] {
    ++spot;
    xcb_test_fake_input(mover, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, 100 + 20 * spot, 100,
                        0);
    xcb_flush(mover);
  };
  QtSession session("");
  std::string reason;
  ASSERT_TRUE(session.CanWatchIdle(reason)) << reason;
  int fired = 0;
  session.onIdle = [&] { ++fired; };

  input();
  QTest::qWait(1500);
  ASSERT_GE(session.IdleMilliseconds(), 1000);
  session.ArmIdleAlarm(1);  // created with the idle time past its value
  for (const char* round : {"created past its value", "re-armed as it fired"}) {
    SCOPED_TRACE(round);
    QTest::qWait(300);
    EXPECT_EQ(fired, 0) << "the session was idle already: the alarm waits for the next period";
    input();
    QElapsedTimer since;
    since.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return fired > 0; }, 6000)) << "the rise went unseen";
    EXPECT_GE(since.elapsed(), 900) << "not before the delay has passed without input";
    EXPECT_LE(since.elapsed(), 2500);
    fired = 0;
    session.ArmIdleAlarm(1);  // now past its value again
  }
  xcb_disconnect(mover);
}

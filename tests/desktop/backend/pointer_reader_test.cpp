// The pointer as the main timer reads it, moved from another connection to the server.
#include "platform/qt/pointer_reader.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <cstdlib>
#include <optional>

using pav::platform::qt::PointerReader;

// A device's move (XTest input, as a mouse's) is read at the next read; a warp (as xdotool
// moves the pointer) over no window of this program, which reports no motion, within a few
// seconds of reads.
TEST(PointerReader, ADeviceMoveIsReadAtTheNextReadAndAWarpWithinAFewSecondsOfReads) {
  xcb_connection_t* mover = xcb_connect(nullptr, nullptr);
  ASSERT_FALSE(xcb_connection_has_error(mover));
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(mover)).data->root;
  const auto sync = [&] {
    std::free(xcb_get_input_focus_reply(mover, xcb_get_input_focus(mover), nullptr));
  };
  const auto warp = [&](QPoint p) {
    xcb_warp_pointer(mover, XCB_NONE, root, 0, 0, 0, 0, p.x(), p.y());
    sync();
  };
  const auto device = [&](QPoint p) {
    xcb_test_fake_input(mover, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, p.x(), p.y(), 0);
    sync();
  };
  warp({10, 10});
  PointerReader reader;
  EXPECT_EQ(reader.Read(), QPoint(10, 10));
  for (QPoint to : {QPoint(40, 30), QPoint(41, 30), QPoint(300, 200)}) {
    device(to);
    QTest::qWait(50);  // the server's report of the motion reaches the reader's connection
    EXPECT_EQ(reader.Read(), to);
  }
  EXPECT_EQ(reader.Read(), QPoint(300, 200));  // at rest, the same
  warp({70, 60});
  // A warp elsewhere is looked for every few seconds, read at the beat of the main timer.
  std::optional<QPoint> seen;
  QElapsedTimer waited;
  waited.start();
  while (seen != QPoint(70, 60) && !waited.hasExpired(PointerReader::kQueryIntervalMs + 1000)) {
    seen = reader.Read();
    QTest::qWait(200);
  }
  EXPECT_EQ(seen, QPoint(70, 60));
  xcb_disconnect(mover);
}

// Watches one pixel of the X screen and prints "MILLISECONDS R G B" (monotonic clock) each
// time its colour changes, for the given seconds. Screen grabs of the whole screen are too
// slow to time a page switch; one pixel read over the X connection takes well under 1 ms.
// Usage: pixel_watch X Y SECONDS
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
  double seconds = std::atof(argv[3]);
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) return 1;
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  auto start = std::chrono::steady_clock::now();
  long last = -1;
  while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
         seconds) {
    auto cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(x),
                                static_cast<int16_t>(y), 1, 1, ~0u);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(c, cookie, nullptr);
    if (reply) {
      const uint8_t* d = xcb_get_image_data(reply);
      long pixel = (long(d[2]) << 16) | (long(d[1]) << 8) | d[0];
      if (pixel != last) {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        std::printf("%lld %d %d %d\n", static_cast<long long>(ms.count()), d[2], d[1], d[0]);
        std::fflush(stdout);
        last = pixel;
      }
      std::free(reply);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  xcb_disconnect(c);
  return 0;
}

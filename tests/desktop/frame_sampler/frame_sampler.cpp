// Samples points of the X screen over and over and prints a line each time any of them
// changes: "SECONDS RRGGBB RRGGBB ..." (seconds of the monotonic clock, the clock of
// Python's time.monotonic(), then the colour of each point in the order given). One
// whole-screen grab takes tens of milliseconds and misses short frames; the points are
// asked for in one batch of GetImage requests, a round trip of well under a millisecond.
//
// Usage: frame_sampler [--seconds S] [--interval MS] X,Y [X,Y ...]
//        frame_sampler [--seconds S] [--interval MS] --grid COLUMNSxROWS
// --grid spreads the points evenly over the screen, each in the middle of its cell. Without
// --seconds it samples until it is stopped (SIGTERM or SIGINT). The first line is printed at
// once, so a reader knows when sampling began; the last is "SECONDS end".
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) {
  stopRequested = 1;
}

struct Point {
  int x = 0;
  int y = 0;
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "frame_sampler: %s\n", message.c_str());
  std::exit(2);
}

bool ParseNumber(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == '\0';
}

bool ParsePair(const std::string& text, char separator, int& a, int& b) {
  size_t at = text.find(separator);
  if (at == std::string::npos) return false;
  double x = 0, y = 0;
  if (!ParseNumber(text.substr(0, at), x) || !ParseNumber(text.substr(at + 1), y)) return false;
  a = static_cast<int>(x);
  b = static_cast<int>(y);
  return true;
}

// The colour of one pixel of a ZPixmap reply, whatever the server's byte order and depth.
unsigned ColourOf(const xcb_setup_t* setup, xcb_get_image_reply_t* reply,
                  const xcb_visualtype_t* v) {
  const uint8_t* d = xcb_get_image_data(reply);
  int length = xcb_get_image_data_length(reply);
  unsigned pixel = 0;
  if (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) {
    for (int i = std::min(length, 4) - 1; i >= 0; --i) pixel = (pixel << 8) | d[i];
  } else {
    for (int i = 0; i < std::min(length, 4); ++i) pixel = (pixel << 8) | d[i];
  }
  auto channel = [pixel](uint32_t mask) {
    if (!mask) return 0u;
    int shift = __builtin_ctz(mask);
    unsigned max = mask >> shift;
    return ((pixel & mask) >> shift) * 255u / max;
  };
  return (channel(v->red_mask) << 16) | (channel(v->green_mask) << 8) | channel(v->blue_mask);
}

const xcb_visualtype_t* RootVisual(const xcb_screen_t* screen) {
  for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
       xcb_depth_next(&depths)) {
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
         xcb_visualtype_next(&visuals)) {
      if (visuals.data->visual_id == screen->root_visual) return visuals.data;
    }
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = -1;
  double intervalMs = 2;
  std::vector<Point> points;
  int columns = 0, rows = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](const char* name) {
      if (i + 1 >= argc) Fail(std::string(name) + " needs a value");
      return std::string(argv[++i]);
    };
    if (arg == "--seconds") {
      if (!ParseNumber(value("--seconds"), seconds) || seconds < 0) Fail("bad --seconds");
    } else if (arg == "--interval") {
      if (!ParseNumber(value("--interval"), intervalMs) || intervalMs < 0) Fail("bad --interval");
    } else if (arg == "--grid") {
      if (!ParsePair(value("--grid"), 'x', columns, rows) || columns < 1 || rows < 1)
        Fail("bad --grid, expected COLUMNSxROWS");
    } else {
      Point p;
      if (!ParsePair(arg, ',', p.x, p.y) || p.x < 0 || p.y < 0) Fail("bad point " + arg);
      points.push_back(p);
    }
  }

  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) Fail("cannot open the display");
  const xcb_setup_t* setup = xcb_get_setup(c);
  xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
  const xcb_visualtype_t* visual = RootVisual(screen);
  if (!visual) Fail("the root window has no visual");
  for (int r = 0; r < rows; ++r) {
    for (int col = 0; col < columns; ++col) {
      points.push_back({(2 * col + 1) * screen->width_in_pixels / (2 * columns),
                        (2 * r + 1) * screen->height_in_pixels / (2 * rows)});
    }
  }
  if (points.empty()) Fail("no points to sample");
  for (const Point& p : points) {
    if (p.x >= screen->width_in_pixels || p.y >= screen->height_in_pixels)
      Fail("point " + std::to_string(p.x) + "," + std::to_string(p.y) + " lies off the screen");
  }

  std::signal(SIGTERM, RequestStop);
  std::signal(SIGINT, RequestStop);
  auto start = std::chrono::steady_clock::now();
  std::vector<unsigned> last, now(points.size());
  std::vector<xcb_get_image_cookie_t> cookies(points.size());
  while (!stopRequested) {
    if (seconds >= 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds)
      break;
    for (size_t i = 0; i < points.size(); ++i) {
      cookies[i] = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
                                 static_cast<int16_t>(points[i].x),
                                 static_cast<int16_t>(points[i].y), 1, 1, ~0u);
    }
    bool complete = true;
    for (size_t i = 0; i < points.size(); ++i) {
      xcb_get_image_reply_t* reply = xcb_get_image_reply(c, cookies[i], nullptr);
      if (!reply) {
        complete = false;
        continue;
      }
      now[i] = ColourOf(setup, reply, visual);
      std::free(reply);
    }
    if (xcb_connection_has_error(c)) Fail("the display went away");
    // The moment the batch was answered: the screen held these colours then.
    auto at = std::chrono::steady_clock::now().time_since_epoch();
    if (complete && now != last) {
      std::printf("%.6f", std::chrono::duration<double>(at).count());
      for (unsigned colour : now) std::printf(" %06x", colour);
      std::printf("\n");
      std::fflush(stdout);
      last = now;
    }
    if (intervalMs > 0)
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(intervalMs));
  }
  // The end of sampling, so that a reader knows how long the last colours lasted.
  std::printf(
      "%.6f end\n",
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
  xcb_disconnect(c);
  return 0;
}

/* A window of another program for the host mode to play in, as a screen-saver daemon makes
 * one: `host_window X Y WIDTH HEIGHT` maps a plain grey window there, prints its id in hex
 * on the first line, and keeps it until its standard input closes. A line "resize W H" on
 * the input gives it a new size. */
#include <stdio.h>
#include <stdlib.h>
#include <xcb/xcb.h>

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: host_window X Y WIDTH HEIGHT\n");
    return 2;
  }
  xcb_connection_t* c = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(c)) {
    fprintf(stderr, "host_window: no X display\n");
    return 1;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  xcb_window_t window = xcb_generate_id(c);
  /* Override-redirect: no window manager frames or moves it, as with a daemon's window. */
  uint32_t values[] = {0x808080, 1};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, (int16_t)atoi(argv[1]),
                    (int16_t)atoi(argv[2]), (uint16_t)atoi(argv[3]), (uint16_t)atoi(argv[4]), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(c, window);
  xcb_flush(c);
  printf("0x%x\n", window);
  fflush(stdout);
  char line[128];
  while (fgets(line, sizeof line, stdin)) {
    unsigned width, height;
    if (sscanf(line, "resize %u %u", &width, &height) == 2) {
      uint32_t size[] = {width, height};
      xcb_configure_window(c, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
      xcb_flush(c);
    }
  }
  xcb_destroy_window(c, window);
  xcb_flush(c);
  xcb_disconnect(c);
  return 0;
}

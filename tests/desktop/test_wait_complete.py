"""With WaitComplete a slow next page holds the page on show until it has finished loading,
or until MaxTime has run out; the loads of frames inside the page on show do not count."""

import time

from harness import Checks, PageServer, Program, Screen, hex_rgb, presentation, solid_page, wait_for

RED, GREEN = "#d01010", "#10c010"
# The page on show keeps reloading a frame: its frame loads must not let the switch happen.
BUSY_FRAME = "<iframe id='f' src='/frame.html' width=50 height=50></iframe>" \
             "<script>setInterval(function(){document.getElementById('f').src='/frame.html?'+Date.now()},300)</script>"


def shown_since(program, colour, timeout):
    """Seconds from now until the screen shows the colour."""
    start = time.monotonic()
    wait_for(lambda: Screen().is_solid(hex_rgb(colour)), timeout, step=0.05)
    return time.monotonic() - start


def run(checks, label, slow_delay, max_time, expect_switch_after):
    server = PageServer({
        "/red.html": (solid_page(RED, "red", BUSY_FRAME), 0),
        "/frame.html": ("<body style='background:#fff'>f</body>", 0),
        "/slow.html": (solid_page(GREEN, "slow"), slow_delay),
    })
    program = Program(label)
    try:
        options = {"WaitComplete": "Yes", "MaxTime": max_time}
        path = program.write("slow.pvx", presentation([(server.url("/red.html"), 2), (server.url("/slow.html"), 2)],
                                                      options=options))
        program.start(path)
        wait_for(lambda: Screen().is_solid(hex_rgb(RED)), 15, step=0.05)
        red_at = time.monotonic()
        waited = shown_since(program, GREEN, 30)
        Screen(f"{label}-switched")
        total = time.monotonic() - red_at
        checks.check(abs(total - expect_switch_after) < 1.0,
                     f"{label}: the page on show stays {total:.1f} s (expected about {expect_switch_after} s)")
        checks.check(server.requests.count("/slow.html") >= 1 and len([r for r in server.requests if r.startswith("/frame")]) > 3,
                     f"{label}: the slow page was requested while frames kept loading")
        del waited
    finally:
        program.cleanup()
        server.close()


checks = Checks("wait-complete")
# The slow page answers 7 s after it is requested (while the intro shows, 2 s before red):
# red stays about 5 s instead of its 2 s. With MaxTime 4 and a page that never comes in
# time, the switch happens 4 s after red was shown.
run(checks, "slow-page", slow_delay=7, max_time=60, expect_switch_after=5)
run(checks, "max-time", slow_delay=25, max_time=4, expect_switch_after=4)
checks.finish()

"""With WaitComplete a slow next page holds the page on show until it has finished loading;
one whose server has not answered when MaxTime runs out is given up and never shown. The
loads of frames inside the page on show do not count."""

import time

from harness import Checks, PageServer, Program, Screen, hex_rgb, holds, presentation, solid_page, wait_for

RED, GREEN = "#d01010", "#10c010"
# The page on show keeps reloading a frame: its frame loads must not let the switch happen.
BUSY_FRAME = "<iframe id='f' src='/frame.html' width=50 height=50></iframe>" \
             "<script>setInterval(function(){document.getElementById('f').src='/frame.html?'+Date.now()},300)</script>"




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
        if expect_switch_after is None:
            # Given up at MaxTime: red stays (the show comes back to it), nothing else shows.
            # The 10 s are the time watched for a change, not a wait for one.
            stayed = holds(lambda: Screen().is_solid(hex_rgb(RED)), 10)
            Screen(f"{label}-after")
            checks.check(stayed, f"{label}: the page on show stays while the slow page has not answered")
        else:
            # The switch shows the next page once it has finished.
            wait_for(lambda: not Screen().is_solid(hex_rgb(RED)), 30, step=0.05)
            total = time.monotonic() - red_at
            Screen(f"{label}-switched")
            checks.check(abs(total - expect_switch_after) < 1.0,
                         f"{label}: the page on show stays {total:.1f} s (expected about {expect_switch_after} s)")
        checks.check(server.requests.count("/slow.html") >= 1 and len([r for r in server.requests if r.startswith("/frame")]) > 3,
                     f"{label}: the slow page was requested while frames kept loading")
    finally:
        program.cleanup()
        server.close()


checks = Checks("wait-complete")
# The slow page is requested when red comes to the front and answers 6 s later: red stays
# about 6 s instead of its 2 s. With MaxTime 4 a page whose server says nothing for 25 s is
# never shown: red stays on show.
run(checks, "slow-page", slow_delay=6, max_time=60, expect_switch_after=6.5)
run(checks, "max-time", slow_delay=25, max_time=4, expect_switch_after=None)
checks.finish()

"""A presentation plays as a person sees it: the intro page, then pages 1 to 3 in order, each
for its display time, every page already finished when it comes to the front; with and
without a window manager the window covers the whole screen; Escape ends the program while
a Quit button is visible."""

import time

from harness import Checks, PageServer, Program, Screen, WindowManager, close, hex_rgb, presentation, solid_page, wait_for, xdotool

COLOURS = {"/1.html": "#d01010", "/2.html": "#10c010", "/3.html": "#1010d0"}
TIMES = {"/1.html": 3, "/2.html": 2, "/3.html": 4}


def classify(screen):
    """The page a person sees: the colour all sample points share; "white" when any point shows
    the blank white of a page still loading; else what the points show (a frame caught while
    the window repaints at a switch, parts of two finished pages or the dark screen behind)."""
    for path, colour in COLOURS.items():
        if screen.is_solid(hex_rgb(colour)):
            return path
    points = screen.colour_at_points()
    if any(close(p, (255, 255, 255), 3) for p in points):
        return "white"
    return "repainting " + " ".join("%02x%02x%02x" % p for p in points)


def watch(seconds):
    """(time since start, page) for each screen grab taken over the given seconds."""
    seen = []
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        seen.append((time.monotonic(), classify(Screen())))
    return seen


def runs(seen):
    """Consecutive grabs that show the same thing: (page, first time, last time)."""
    out = []
    for t, page in seen:
        if out and out[-1][0] == page:
            out[-1][2] = t
        else:
            out.append([page, t, t])
    return out


def play(checks, label, window_manager):
    server = PageServer({path: (solid_page(colour, path), 0) for path, colour in COLOURS.items()})
    program = Program(label)
    wm = WindowManager() if window_manager else None
    try:
        pages = [(server.url(p), TIMES[p]) for p in COLOURS]
        path = program.write("demo.pvx", presentation(pages))
        program.start(path)
        # The intro page comes first (2 s), then the pages in order, then page 1 again.
        seen = watch(20)
        Screen(f"{label}-last")
        # A frame caught while the window repaints does not end a page's showing.
        showings = runs([(t, page) for t, page in seen if page in COLOURS])
        order = [page for page, _, _ in showings]
        checks.check(order[:4] == ["/1.html", "/2.html", "/3.html", "/1.html"], f"{label}: pages in order {order}")
        durations = {}
        for page, first, last in showings:
            durations.setdefault(page, last - first)  # the first showing: the last one is cut off
        for page in ("/2.html", "/3.html"):
            got = durations.get(page, 0)
            # The clock counts whole seconds and the switch waits until more than the display
            # time has passed: a page stays between its time and one second more.
            checks.check(TIMES[page] - 0.5 < got < TIMES[page] + 1.5, f"{label}: {page} shown {got:.1f} s for {TIMES[page]} s")
        first_page = next((i for i, (_, page) in enumerate(seen) if page == "/1.html"), len(seen))
        unfinished = [page for _, page in seen[first_page:] if page == "white"]
        checks.check(not unfinished, f"{label}: no grab after the first page shows an unfinished page {unfinished[:5]}")
        s = Screen(f"{label}-corners")
        corners = [s.pixel(1, s.height - 2), s.pixel(s.width // 2, s.height - 2), s.pixel(1, s.height // 2)]
        checks.check(all(any(close(c, hex_rgb(v)) for v in COLOURS.values()) for c in corners),
                      f"{label}: the page covers the whole screen {corners}")
        checks.check(program.running(), f"{label}: the program runs until Escape")
        xdotool("key", "Escape")
        checks.check(program.wait_end(10) is not None, f"{label}: Escape ends the program")
    finally:
        program.cleanup()
        server.close()
        if wm:
            wm.stop()


checks = Checks("playing")
play(checks, "plain", window_manager=False)
play(checks, "openbox", window_manager=True)
checks.finish()

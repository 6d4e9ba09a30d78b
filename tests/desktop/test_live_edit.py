"""A local show edited on disk while it plays, end to end: a new version saved the way
editors save (a new file renamed over the old) and one written in place both come on
screen at the next page; a version without pages changes nothing and the log says so."""

import os
import time

from harness import Checks, PageServer, Program, Screen, close, presentation, screen_size, solid_page, wait_for

COLOURS = {"red": (0xc0, 0x20, 0x20), "green": (0x20, 0xa0, 0x20), "blue": (0x20, 0x20, 0xc0)}


def colour_on_screen():
    w, h = screen_size()
    screen = Screen()
    points = [screen.pixel(int(w * fx), int(h * fy)) for fx, fy in ((0.1, 0.5), (0.5, 0.5), (0.9, 0.8))]
    for name, rgb in COLOURS.items():
        if all(close(p, rgb) for p in points):
            return name
    return "other"


PAGE_SECONDS = 2


def show_of(server, colour):
    return presentation([(server.url(f"/{colour}.html"), PAGE_SECONDS)], options={"ShowIntro": "No"})


checks = Checks("live-edit")
server = PageServer({f"/{name}.html": (solid_page("#%02x%02x%02x" % rgb, name), 0)
                     for name, rgb in COLOURS.items()})
program = Program("live-edit")
try:
    path = program.write("show.pvx", show_of(server, "red"))
    program.start(path)
    checks.check(wait_for(lambda: colour_on_screen() == "red", 30), "the show is on screen")

    # Saved as editors save: a new file renamed over the old one.
    program.write(".show.pvx.new", show_of(server, "green"))
    os.replace(os.path.join(program.work, ".show.pvx.new"), path)
    checks.check(wait_for(lambda: colour_on_screen() == "green", 10),
                 "a version renamed over the file is on screen at the next page")

    # Written in place.
    with open(path, "w", newline="") as f:
        f.write(show_of(server, "blue"))
    checks.check(wait_for(lambda: colour_on_screen() == "blue", 10),
                 "a version written in place is on screen at the next page")

    with open(path, "w", newline="") as f:
        f.write("[Pavix]\r\nHomeURL=about:blank\r\n")
    refused = wait_for(lambda: "show file refused" in program.output(), 5)
    checks.check(refused, "a version without pages is refused with a log line")
    # Nothing to wait for: the refused version must not come. A version taken in would be on
    # screen at the next page boundary, at most one page's time after the line above, and
    # a switch shows within a second of it (as the edits above did).
    time.sleep(PAGE_SECONDS + 1)
    checks.check(colour_on_screen() == "blue", "and the show on screen stays")
    checks.check(program.running(), "the program still runs")
finally:
    program.cleanup()
    server.close()
checks.finish()

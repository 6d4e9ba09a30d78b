"""Showing times on the real program: a page outside its days is skipped, and with no page in
its time the screen goes black; asked to put the monitors to sleep on a display without DPMS
(Xvfb has none) the program says so and keeps the black page."""

import datetime

from harness import Checks, PageServer, Program, Screen, hex_rgb, holds, presentation, solid_page, wait_for

DAYS = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]
COLOURS = {"/today.html": "#d01010", "/other.html": "#1010d0"}


def show(server, days, options=None):
    """Two pages, each shown only on the given day, with a 2-second display time."""
    text = presentation([(server.url(path), 2) for path in COLOURS], options=options)
    for i, day in enumerate(days, 1):
        text = text.replace(f"[Page{i}]\r\nURL={server.url(list(COLOURS)[i - 1])}\r\n",
                            f"[Page{i}]\r\nURL={server.url(list(COLOURS)[i - 1])}\r\nShowDays={day}\r\n")
    return text


checks = Checks("schedules")
server = PageServer({path: (solid_page(colour, path), 0) for path, colour in COLOURS.items()})
today = datetime.date.today().weekday()
other = DAYS[(today + 3) % 7]
try:
    program = Program("schedules-today")
    try:
        program.start(program.write("today.pvx", show(server, [DAYS[today], other], {"ShowIntro": "No"})))
        checks.check(wait_for(lambda: Screen().is_solid(hex_rgb(COLOURS["/today.html"])), 30),
                     "the page of today's day shows")
        # Two display times and more: the other day's page never comes.
        checks.check(holds(lambda: not Screen().is_solid(hex_rgb(COLOURS["/other.html"])), 6),
                     "the page of another day never shows")
    finally:
        program.cleanup()

    program = Program("schedules-off")
    try:
        program.start(program.write("off.pvx", show(server, [other, other],
                                                   {"ShowIntro": "No", "ScreenOff": "PowerOff"})))
        checks.check(wait_for(lambda: Screen("schedules-off").is_solid((0, 0, 0), tolerance=4), 30),
                     "with no page in its time the screen is black")
        checks.check(wait_for(lambda: "cannot put its monitors to sleep" in program.output(), 10),
                     "the log says the display has no power saving: " + program.output()[-400:])
        checks.check(program.running(), "the program goes on with the screen off")
    finally:
        program.cleanup()
finally:
    server.close()
checks.finish()

"""The running program repairs what an unattended screen meets: a server that resets the
connection is skipped at once, a renderer that a script loop hangs is found and killed, and
a page whose memory grows has its renderer replaced past the ceiling (set low here, so the
test never pushes the machine into swapping). The show goes on past all of them, and nothing
but the pages stays on screen. (A renderer killed under the page on show leaves that view
blank until it has drawn again, well under a second here; the check allows for that.)"""

import time

from frames import FrameSampler
from harness import RESET, Checks, PageServer, Program, close, presentation, screen_size, solid_page, wait_for

COLOURS = {"red": (0xc0, 0x20, 0x20), "green": (0x20, 0xa0, 0x20), "blue": (0x20, 0x20, 0xc0),
           "yellow": (0xc0, 0xc0, 0x20)}


def css(name):
    return "#%02x%02x%02x" % COLOURS[name]


def classify(colours):
    for name, rgb in COLOURS.items():
        if all(close(p, rgb) for p in colours):
            return name
    return "other"


HANG = "<script>setTimeout(function () { while (true) {} }, 500)</script>"
HOG = ("<script>var a = []; setInterval(function () {"
       " if (a.length < 80) a.push(new Array(1000000).fill(a.length)); }, 20)</script>")

checks = Checks("self-repair")
server = PageServer({"/red.html": (solid_page(css("red"), "red"), 0),
                     "/green.html": (solid_page(css("green"), "green"), 0),
                     "/reset.html": ("", 0, RESET)})
# Views of one site share a renderer: the hung and the growing page get sites of their own,
# as pages of other servers would.
hang_server = PageServer({"/hang.html": (solid_page(css("blue"), "hang", HANG), 0)}, host="127.0.0.2")
hog_server = PageServer({"/hog.html": (solid_page(css("yellow"), "hog", HOG), 0)}, host="127.0.0.3")
program = Program("self-repair", settings={"RendererMemoryMB": 300})
try:
    pages = [(server.url("/red.html"), 2), (server.url("/reset.html"), 2), (hang_server.url("/hang.html"), 2),
             (hog_server.url("/hog.html"), 2), (server.url("/green.html"), 2)]
    path = program.write("repair.pvx", presentation(pages))
    w, h = screen_size()
    sampler = FrameSampler(points=[(int(w * fx), int(h * fy)) for fx, fy in
                                   ((0.05, 0.5), (0.5, 0.5), (0.3, 0.9), (0.5, 0.2))])
    program.start(path)
    checks.check(wait_for(lambda: "page failed (network error): " + server.url("/reset.html") in program.output(), 20),
                 "the reset connection fails the page at once")
    checks.check(wait_for(lambda: "page failed (renderer not responding)" in program.output(), 40),
                 "the renderer hung by the script loop is found not responding and killed")
    checks.check(wait_for(lambda: "renderer over its memory ceiling" in program.output(), 40),
                 "the growing page's renderer is replaced past its ceiling")
    time.sleep(8)  # a round of the pages after the repairs
    frames = sampler.stop()
    checks.check(program.running(), "the program still runs")
    first_red = frames.first(lambda c: classify(c) == "red")
    checks.check(first_red is not None, "the first page is shown")
    if first_red is not None:
        # A switch may show a mix of two pages for a frame or two, a view whose renderer was
        # killed is blank until it has drawn again; nothing else may stay.
        bad = [(label, round(end - start, 2)) for label, start, end in frames.spans(classify, since=first_red)
               if label == "other" and end - start > 3]
        checks.check(not bad, f"nothing but the pages stays on screen: {bad[:5]}")
        late = {label for label, _, _ in frames.spans(classify, since=frames.end - 7)}
        checks.check({"red", "green"} <= late, f"the show goes on after the repairs: {sorted(late)}")
finally:
    program.cleanup()
    for s in (server, hang_server, hog_server):
        s.close()
checks.finish()

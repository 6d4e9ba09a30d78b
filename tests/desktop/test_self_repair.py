"""The running program repairs what an unattended screen meets: a server that resets the
connection is skipped at once, a page whose script never returns is found and told as not
responding (the page itself, not the one its view went on to), and a page whose memory
grows has its renderer replaced past the ceiling (set low here, so the test never pushes
the machine into swapping). The show goes on past all of them, and nothing but the pages
stays on screen."""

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
    if any(close(p, (255, 255, 255), 3) or close(p, (0, 0, 0), 3) for p in colours):
        return "blank"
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
    told = "page failed (renderer not responding): "
    checks.check(wait_for(lambda: "page failed (network error): " + server.url("/reset.html") in program.output(), 20),
                 "the reset connection fails the page at once")
    checks.check(wait_for(lambda: told in program.output(), 40),
                 "the script loop is found and its page told as not responding")
    # Each view has a renderer of its own, and moves to another for a page of another site:
    # the looping page is the one told, never the page that came after it in its view.
    blamed = [line.split(told, 1)[1].split(";")[0] for line in program.output().splitlines() if told in line]
    checks.check(set(blamed) == {hang_server.url("/hang.html")}, f"the looping page is the one told: {blamed}")
    checks.check(wait_for(lambda: "renderer over its memory ceiling" in program.output(), 40),
                 "the growing page's renderer is replaced past its ceiling")
    repaired = time.monotonic()

    def shown_since(moment):
        return {label for label, _, _ in sampler.so_far().spans(classify, since=moment)}

    # A round of the pages that still play (the looping one waits for its retry) after both.
    checks.check(wait_for(lambda: {"red", "green"} <= shown_since(repaired), 20),
                 f"the show goes on after the repairs: {sorted(shown_since(repaired))}")
    frames = sampler.stop()
    checks.check(program.running(), "the program still runs")
    first_red = frames.first(lambda c: classify(c) == "red")
    checks.check(first_red is not None, "the first page is shown")
    if first_red is not None:
        # A switch may show a mix of two pages for a frame or two; nothing blank, ever, and
        # nothing else (a view killed or replaced under the page on show keeps its picture).
        bad = [(label, round(end - start, 3)) for label, start, end in frames.spans(classify, since=first_red)
               if label == "blank" or (label == "other" and end - start > 0.1)]
        checks.check(not bad, f"nothing but the pages is on screen: {bad[:5]}")
finally:
    program.cleanup()
    for s in (server, hang_server, hog_server):
        s.close()
checks.finish()

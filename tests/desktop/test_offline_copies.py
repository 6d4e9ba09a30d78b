"""Every page that loads well is saved as its last-good copy (MHTML) in the cache folder.
With "PlayOffline" on, pages that have a copy are shown from it and the server sees no
request for them, while a page without a copy is still asked for. With the server gone,
the show plays the copies: every frame shows one of the pages, never an error page."""

import os

from frames import FrameSampler
from harness import Checks, PageServer, Program, close, presentation, screen_size, solid_page, wait_for

COLOURS = {"red": (0xc0, 0x20, 0x20), "green": (0x20, 0xa0, 0x20), "blue": (0x20, 0x20, 0xc0),
           "yellow": (0xc0, 0xc0, 0x20)}
PAGES = ["/%s.html" % name for name in COLOURS]


def css(rgb):
    return "#%02x%02x%02x" % rgb


def classify(colours):
    for name, rgb in COLOURS.items():
        if all(close(p, rgb) for p in colours):
            return name
    return "other"


def sampled(frames, since):
    spans = frames.spans(classify, since=since)
    shown = {label for label, _, _ in spans}
    # A switch may show a mix of two pages for a frame or two; nothing else may stay.
    bad = [(label, round(end - start, 2)) for label, start, end in spans
           if label == "other" and end - start > 0.15]
    return shown, bad


def restart(program, path):
    program.stop()
    program.log = open(os.path.join(program.work, "program.log"), "a")
    program.start(path)


checks = Checks("offline-copies")
server = PageServer({p: (solid_page(css(COLOURS[p[1:-5]]), p), 0) for p in PAGES})
server.pages["/fresh.html"] = (solid_page(css(COLOURS["red"]), "fresh"), 0)
program = Program("offline-copies")
try:
    copies = os.path.join(program.home, ".cache", "pavorel", "pages")
    pages = [(server.url(p), 2) for p in PAGES]
    live = program.write("live.pvx", presentation(pages))
    program.start(live)
    checks.check(wait_for(lambda: os.path.isdir(copies) and
                          len([n for n in os.listdir(copies) if n.endswith(".mhtml")]) == len(PAGES), 40),
                 f"a copy of each page is saved once it was on show: {os.listdir(copies) if os.path.isdir(copies) else None}")
    checks.check(not [n for n in os.listdir(copies) if n.endswith(".part")] if os.path.isdir(copies) else False,
                 "no half-written copy is left")

    # PlayOffline: the copies are shown unasked; a page without one is still requested.
    offline = program.write("offline.pvx", presentation(pages + [(server.url("/fresh.html"), 2)],
                                                        options={"PlayOffline": "True"}))
    del server.requests[:]
    restart(program, offline)
    w, h = screen_size()
    points = [(int(w * fx), int(h * fy)) for fx, fy in ((0.05, 0.5), (0.5, 0.5), (0.3, 0.9), (0.5, 0.2))]
    sampler = FrameSampler(points=points)
    checks.check(wait_for(lambda: "/fresh.html" in server.requests, 20), "the page without a copy is asked for")
    checks.check(wait_for(lambda: program.output().count("showing the saved copy of") >= len(PAGES), 20),
                 "the log names each page shown from its copy")
    # Every copy has been on screen: a request for any of them would have come before.
    checks.check(wait_for(lambda: set(COLOURS) <= sampler.labels_seen(classify), 20),
                 "every copy reaches the screen")
    frames = sampler.stop()
    asked = sorted(set(r for r in server.requests if r in PAGES))
    checks.check(not asked, f"no request for a page that has a copy: {asked}")
    shown, bad = sampled(frames, frames.first(lambda c: classify(c) != "other"))
    checks.check(set(COLOURS) <= shown, f"the copies are on show: {sorted(shown)}")
    checks.check(not bad, f"nothing but the pages on screen: {bad[:5]}")

    # The server gone: every page fails and plays from its copy.
    server.close()
    server = None
    restart(program, live)
    sampler = FrameSampler(points=points)
    checks.check(wait_for(lambda: program.output().count("its saved copy is shown") >= len(PAGES), 30),
                 "each failing page is shown from its copy, and the log says so")
    checks.check(wait_for(lambda: set(COLOURS) <= sampler.labels_seen(classify), 20),
                 "the last of them reaches the screen")
    frames = sampler.stop()
    first = frames.first(lambda c: classify(c) != "other")
    checks.check(first is not None, "a copy is shown")
    if first is not None:
        shown, bad = sampled(frames, first)
        checks.check(set(COLOURS) <= shown, f"every page plays from its copy: {sorted(shown)}")
        checks.check(not bad, f"no error page on screen: {bad[:5]}")
    checks.check(program.running(), "the program still runs")
finally:
    program.cleanup()
    if server:
        server.close()
checks.finish()

"""A one-page show whose server changes the page shows the new content once its "Refresh"
time (1 minute here) has passed: the page is loaded again in a hidden view and then
switched to, so no frame shows the reload (no blank, no half-drawn page)."""

import time

from frames import FrameSampler
from harness import Checks, PageServer, Program, Screen, close, presentation, screen_size, solid_page, wait_for

OLD, NEW = (0xc0, 0x20, 0x20), (0x20, 0xa0, 0x20)


def css(rgb):
    return "#%02x%02x%02x" % rgb


def classify(colours):
    for name, rgb in (("old", OLD), ("new", NEW)):
        if all(close(p, rgb) for p in colours):
            return name
    return "other"


checks = Checks("refresh")
server = PageServer({"/news.html": (solid_page(css(OLD), "old"), 0)})
program = Program("refresh")
try:
    path = program.write("news.pvx", presentation([(server.url("/news.html"), 5)], options={"Refresh": 1}))
    w, h = screen_size()
    sampler = FrameSampler(points=[(int(w * fx), int(h * fy)) for fx, fy in
                                   ((0.05, 0.5), (0.5, 0.5), (0.3, 0.9), (0.5, 0.2))])
    program.start(path)
    checks.check(wait_for(lambda: "/news.html" in server.requests, 20), "the page is asked for")
    first_load = time.monotonic()
    # The show turns over its three views: each loads the page once, then keeps it.
    checks.check(wait_for(lambda: server.requests.count("/news.html") >= 3, 30), "each view holds the page")
    server.pages["/news.html"] = (solid_page(css(NEW), "new"), 0)
    requests = server.requests.count("/news.html")
    checks.check(wait_for(lambda: Screen().is_solid(NEW), 90), "the new content comes on show")
    waited = time.monotonic() - first_load
    checks.check(waited > 58, f"not before the refresh time: {waited:.0f} s after the first load")
    frames = sampler.stop()
    again = server.requests.count("/news.html") - requests
    checks.check(1 <= again <= 3, f"the page is asked for again once per view at most, not at every round: {again}")
    first = frames.first(lambda c: classify(c) == "old")
    checks.check(first is not None, "the old content was shown")
    if first is not None:
        spans = frames.spans(classify, since=first)
        bad = [(label, round(end - start, 2)) for label, start, end in spans if label == "other" and end - start > 0.15]
        checks.check(not bad, f"no reload on screen: {bad[:5]}")
        labels = [label for label, _, _ in spans if label != "other"]
        checks.check(labels[:2] == ["old", "new"], f"the old content, then the new: {labels[:4]}")
finally:
    program.cleanup()
    server.close()
checks.finish()

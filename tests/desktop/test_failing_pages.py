"""A show over pages that fail (404, 500, a server that never answers) never puts a failed
page on screen: every frame after the first page shows one of the good pages, and a failed
page comes back once its server heals (after its 30 s pause)."""

import time

from frames import FrameSampler
from harness import Checks, PageServer, Program, Screen, close, presentation, screen_size, solid_page, wait_for

RED, GREEN, BLUE = (0xc0, 0x20, 0x20), (0x20, 0xa0, 0x20), (0x20, 0x20, 0xc0)


def css(rgb):
    return "#%02x%02x%02x" % rgb


def classify(colours):
    for name, rgb in (("red", RED), ("green", GREEN), ("blue", BLUE)):
        if all(close(p, rgb) for p in colours):
            return name
    return "other"


checks = Checks("failing-pages")
server = PageServer({
    "/red.html": (solid_page(css(RED), "red"), 0),
    "/missing.html": ("<body style='background:#fff'>gone</body>", 0, 404),
    "/broken.html": ("<body style='background:#ff0'>oops</body>", 0, 500),
    "/never.html": (solid_page("#fff", "never"), 3600),
    "/green.html": (solid_page(css(GREEN), "green"), 0),
})
program = Program("failing-pages")
try:
    pages = [(server.url(p), 2) for p in ("/red.html", "/missing.html", "/broken.html",
                                           "/never.html", "/green.html")]
    path = program.write("failing.pvx", presentation(pages, options={"MaxTime": 4}))
    w, h = screen_size()
    sampler = FrameSampler(points=[(int(w * fx), int(h * fy)) for fx, fy in
                                   ((0.05, 0.5), (0.5, 0.5), (0.3, 0.9), (0.5, 0.2))])
    program.start(path)
    missing = server.url("/missing.html")
    # Every failing page has been tried once and the show has gone round past them.
    checks.check(wait_for(lambda: "page failed (HTTP 404): " + missing in program.output(), 30),
                 "the 404 page fails at once")
    checks.check(wait_for(lambda: "page failed (timed out): " + server.url("/never.html") in program.output(), 30),
                 "the server that never answers times out")
    # The 404 page heals: it comes back at its next try (30 s after its failure).
    server.pages["/missing.html"] = (solid_page(css(BLUE), "healed"), 0)
    checks.check(wait_for(lambda: "page loads again: " + missing in program.output(), 60),
                 "the healed page loads again")
    checks.check(wait_for(lambda: Screen().is_solid(BLUE), 20), "the healed page is on show")
    time.sleep(1)
    frames = sampler.stop()
    checks.check(program.running(), "the program still runs")
    first_red = frames.first(lambda c: classify(c) == "red")
    checks.check(first_red is not None, "the first page is shown")
    if first_red is not None:
        # A switch may show a mix of two pages for a frame or two; nothing else may stay.
        bad = [(label, round(end - start, 2)) for label, start, end in frames.spans(classify, since=first_red)
               if label == "other" and end - start > 0.15]
        checks.check(not bad, f"no failed or unanswered page on screen after the first page: {bad[:5]}")
        shown = {label for label, _, _ in frames.spans(classify, since=first_red)}
        checks.check("green" in shown, "the show goes on past the failing pages")
        checks.check("blue" in shown, "the healed page comes back")
finally:
    program.cleanup()
    server.close()
checks.finish()

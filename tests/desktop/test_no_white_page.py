"""No white page on screen, ever, while a presentation plays: each page is a full-screen
picture that the server sends some time after the page itself, so a page brought to the
front before it has painted shows white. The loads are set around the display time (a
switch arriving just before, at and just after a load finishes and paints) and around the
end of the intro page, and every frame is watched (the frame sampler), not a few grabs."""


from frames import FrameSampler
from harness import Checks, PageServer, Program, close, presentation, screen_size, wait_for

COLOURS = ["#c02020", "#20a020", "#2020c0", "#c0a020", "#a020c0", "#20a0a0", "#806040"]
WHITE = (255, 255, 255)
IMAGE_DELAY = 0.5  # the picture comes this long after the page's own text


def picture_page(i):
    return (f"<html><body style='margin:0;background:#fff'>"
            f"<img src='/img{i}.svg' style='display:block;width:100vw;height:100vh'></body></html>")


def svg(colour):
    return (f"<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
            f"<rect width='10' height='10' fill='{colour}'/></svg>")


def server_for(load_times):
    """Page i (from 1) takes load_times[i - 1] seconds to finish: its text comes IMAGE_DELAY
    before the end, its picture at the end."""
    pages = {}
    for i, load in enumerate(load_times, 1):
        pages[f"/{i}.html"] = (picture_page(i), max(0.0, load - IMAGE_DELAY))
        pages[f"/img{i}.svg"] = (svg(COLOURS[i - 1]), min(load, IMAGE_DELAY))
    return PageServer(pages)


def sample_points():
    """Points near the edges and in the middle, away from the top right corner (tool bars)
    and from the pictures and text of the intro page (black around them)."""
    w, h = screen_size()
    return [(int(w * fx), int(h * fy)) for fx, fy in
            ((0.03, 0.03), (0.03, 0.5), (0.03, 0.97), (0.5, 0.995), (0.97, 0.97), (0.97, 0.5), (0.5, 0.03))]


def classifier(count):
    rgbs = [tuple(int(c[k:k + 2], 16) for k in (1, 3, 5)) for c in COLOURS[:count]]

    def classify(colours):
        for i, rgb in enumerate(rgbs, 1):
            if all(close(p, rgb) for p in colours):
                return i
        if any(close(p, WHITE, 3) for p in colours):
            return "white"
        if all(close(p, (0, 0, 0), 8) for p in colours):
            return "dark"  # the intro page, or the screen before the window
        return "other"

    return classify


def watch(checks, label, load_times, page_time, seconds, options=None, until=None):
    """Plays the pages until until(sampler) holds (a test of what was sampled so far), at
    most `seconds`; returns the stretches of what the screen showed, from start."""
    server = server_for(load_times)
    program = Program(label)
    sampler = None
    try:
        pages = [(server.url(f"/{i}.html"), page_time) for i in range(1, len(load_times) + 1)]
        path = program.write("w.pvx", presentation(pages, options=options))
        sampler = FrameSampler(points=sample_points())
        program.start(path)
        wait_for(lambda: not program.running() or until(sampler), seconds, step=0.25)
        checks.check(program.running(), f"{label}: the program plays on")
        frames = sampler.stop()
        sampler = None
        return frames.spans(classifier(len(load_times)), since=program.started_at)
    finally:
        if sampler:
            sampler.stop()
        program.cleanup()
        server.close()


def describe(spans, start):
    return " ".join(f"{label}@{s - start:.2f}+{e - s:.2f}" for label, s, e in spans)


def check_clean(checks, label, spans):
    """Nothing white reaches the screen, ever; once a page of the show is up, nothing dark
    (a view that drew nothing) either, and no mix of two pages longer than the repaint of a
    switch. Every white stretch counts, however short."""
    start = spans[0][1] if spans else 0
    shown = next((s for what, s, _ in spans if isinstance(what, int)), None)
    bad = [(what, s - start, e - s) for what, s, e in spans
           if what == "white" or (shown is not None and s > shown and
                                  (what == "dark" or (what == "other" and e - s > 0.05)))]
    checks.check(not bad, f"{label}: no white or blank frame {['%s at %.2f s for %.3f s' % b for b in bad][:6]}")


def shown_pages(spans):
    """Pages in the order they came to the front (frames caught while repainting skipped)."""
    order = []
    for what, _, _ in spans:
        if isinstance(what, int) and (not order or order[-1] != what):
            order.append(what)
    return order


def rotation(checks, label, load_times, page_time, seconds):
    """Every page in turn for two rounds and into a third (white showed from the second round
    on), nothing white or blank in between. Played until the screen has shown that, not for a
    fixed time, which a busy machine's slower start and switches could leave short."""
    rounds = 2 * len(load_times) + 1
    classify = classifier(len(load_times))

    def enough(sampler):
        return len(shown_pages(sampler.so_far().spans(classify))) >= rounds
    spans = watch(checks, label, load_times, page_time, seconds, until=enough)
    start = spans[0][1] if spans else 0
    print(f"{label}: {describe(spans, start)}", flush=True)
    check_clean(checks, label, spans)
    order = shown_pages(spans)
    expected = [(k % len(load_times)) + 1 for k in range(len(order))]
    checks.check(len(order) >= rounds and order == expected, f"{label}: every page in turn {order}")


def start(checks, label, first_load, options=None):
    """From start-up to the second page: the intro page (2 s), then the first page, whose load
    ends around the intro's end; or, without the intro, the first page at once."""
    second = classifier(2)
    def at_second(sampler):
        colours = sampler.latest()
        return bool(colours) and second(colours) == 2
    spans = watch(checks, label, [first_load, 0.5], 2, first_load + 60, options, until=at_second)
    start = spans[0][1] if spans else 0
    print(f"{label}: {describe(spans, start)}", flush=True)
    check_clean(checks, label, spans)
    checks.check(shown_pages(spans)[:2] == [1, 2], f"{label}: the first page, then the second {shown_pages(spans)}")


checks = Checks("no-white-page")
# The case that showed white from the second round on: four pages of 3 s whose text comes
# after 3.0 s and whose picture 0.5 s later.
rotation(checks, "slow-pages", [3.5] * 4, 3, 120)
# Loads from half a second below to a second above the display time of 2 s, one page each.
rotation(checks, "sweep", [1.5, 1.75, 2.0, 2.25, 2.5, 2.75, 3.0], 2, 120)
# The first page ends loading before, at and after the end of the intro page.
for first_load in (1.5, 2.25, 3.0):
    start(checks, f"start-{first_load}", first_load)
# Without the intro page the first page comes up as soon as it has painted, with nothing
# white or blank before it (the window is black until then).
start(checks, "no-intro", 1.0, {"ShowIntro": "No"})
checks.finish()

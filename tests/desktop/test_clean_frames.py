"""Clean frames from the window's first frame on: twenty starts under openbox and twenty with
no window manager, watched by the shared frame sampler (every 50 ms, over the whole screen)
while the built-in intro page comes up and while another window that covered part of it
goes away, so that the window manager and the program repaint what it uncovers. A point of
the screen may show the show's background (black) until it first shows the page, and from
then on only the page: a white frame of an empty view, a grey one of an unpainted window,
or a black one where a repaint exposes the window all fail. Page switches are the playing
tests' and the benches'.

The program maps its window at its final geometry (a window of the designed size that then
grew to the screen showed a black frame without a window manager), and the intro page holds
the place of its pictures before they are drawn, so it is drawn in one piece.

Usage: test_clean_frames.py PROGRAM (with PAVOREL_TOOL and PAVOREL_FRAME_SAMPLER set;
PAVOREL_CLEAN_FRAME_STARTS sets the starts of each kind, 20 unless given: ctest runs 5)."""

import collections
import os
import subprocess
import time

from harness import Checks, PageServer, Program, WindowManager, close, hex_rgb, presentation, solid_page
from frames import FrameSampler

# Twenty of each for the full count; ctest, which runs on every change, asks for fewer.
STARTS = int(os.environ.get("PAVOREL_CLEAN_FRAME_STARTS", "20"))
ORANGE = hex_rgb("#e08020")
BACKGROUND = (0, 0, 0)
TOLERANCE = 12
GRID = (4, 4)  # points spread over the screen, none under the tool bar at the top right
INTERVAL_MS = 50
WATCH_INTRO = 1.2  # seconds of the intro page watched, the repaint among them
COVER = "300x300+400+300"  # another window over a point of the grid, then gone

checks = Checks("clean-frames")
server = PageServer({"/orange.html": (solid_page("#e08020", "orange"), 0)})


def strays(frames):
    """The frames in which a point shows anything but the background before it first showed
    the page, or anything but the page (as that point shows it longest) afterwards, leaving
    out the stretch while the covering window was there: (seconds, colour)."""
    shown = [collections.Counter() for _ in frames.samples[0][1]] if frames.samples else []
    for i, (t, colours) in enumerate(frames.samples):
        t_end = frames.samples[i + 1][0] if i + 1 < len(frames.samples) else frames.end
        for point, colour in enumerate(colours):
            if not close(colour, BACKGROUND, TOLERANCE):
                shown[point][colour] += t_end - t
    page = [c.most_common(1)[0][0] if c else None for c in shown]
    bad, seen = [], [False] * len(page)
    for t, colours in frames.samples:
        if frames.covered[0] <= t <= frames.covered[1]:
            continue
        for point, colour in enumerate(colours):
            if page[point] and close(colour, page[point], 6):
                seen[point] = True
            elif seen[point] or not close(colour, BACKGROUND, TOLERANCE):
                bad.append((round(t - frames.samples[0][0], 3), "#%02x%02x%02x" % colour))
                break
    return bad


def shows_page(sampler):
    last = sampler.lines[-1][1:] if sampler.lines else []
    return any(len(c) == 6 and not close(hex_rgb(c), BACKGROUND, TOLERANCE) for c in last)


def one_start(label, index):
    """Started, watched through the intro page and a repaint, stopped: whether it ran and
    showed a page, and the stray frames."""
    program = Program(f"clean-frames-{label}-{index}")
    try:
        show = program.write("show.pvx", presentation([(server.url("/orange.html"), 5)]))
        program.set_setting("DefaultFile", show)
        sampler = FrameSampler(grid=GRID, interval_ms=INTERVAL_MS)
        program.start("/s")
        end, page_at = time.monotonic() + 10, None
        while time.monotonic() < end and page_at is None:
            time.sleep(0.05)
            if shows_page(sampler):
                page_at = time.monotonic()
        covered = (0, 0)
        if page_at is not None:
            time.sleep(0.3)
            cover = subprocess.Popen(["xev", "-geometry", COVER], stdout=subprocess.DEVNULL)
            covered = (time.monotonic(), 0)
            time.sleep(0.3)
            cover.terminate()
            cover.wait()
            covered = (covered[0], time.monotonic() + 0.02)
            time.sleep(max(0.0, page_at + WATCH_INTRO - time.monotonic()))
        running = program.running()
        until = time.monotonic()
        program.stop()
        frames = sampler.stop()
        # What the screen shows as the program ends is not part of its show.
        frames.samples = [s for s in frames.samples if s[0] <= until]
        frames.end = min(frames.end, until)
        frames.covered = covered
        return running, page_at is not None, strays(frames)
    finally:
        program.cleanup()


def run_starts(label):
    faults = []
    for index in range(STARTS):
        running, switched, bad = one_start(label, index)
        if not (running and switched) or bad:
            faults.append((index, running, switched, bad[:3]))
    checks.check(not faults, f"{label}: {STARTS} starts, each showing only the background, then only its pages"
                 + "".join(f"\n     start {i}: running={r} page shown={s} stray frames={b}" for i, r, s, b in faults))


try:
    wm = WindowManager()
    try:
        run_starts("openbox")
    finally:
        wm.stop()
    run_starts("no window manager")
finally:
    server.close()
checks.finish()

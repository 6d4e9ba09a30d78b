"""The show's switches as a person sees them, for the soaks (measure.py --soak and
soak_unattended.py). A show that stalls (stops switching, or freezes on one page) keeps its
memory flat and would pass the memory budgets; this record fails it.

The frame sampler reads points of the screen for the whole run; a classifier names the page
each frame shows (by the colours the bench's pages carry), and the record gives, window by
window, the switches seen against the fewest a show on time makes, and the longest time one
page stayed on screen. Frames of no page (white, black, a mix of two pages) count with the
page before them: a person cannot take them for the next page.

A page asked for N seconds is on screen for N to N+1 seconds and the switch costs one
main-timer tick more (docs/desktop.md, "Display time"), so a show on time changes its page
at least once every N + 1 + TICK seconds. The gate, in every window:
  - no page stayed longer than that period plus SLACK: the new view is raised only once its
    page has painted, 0.1 to 0.3 s on a quiet machine and more than a second on one shared
    with builds; a stall of the program shows as a stay far longer;
  - at least SHARE of the fewest switches on time: window / (N + 1 + TICK). A show slowed
    throughout by a fraction of a second a page passes the first test and fails this one.
Time a server is known to hold the show is allowed for ("holds"): a page whose server never
answers holds the page on show until it has timed out (MaxTime after its request), since
the page on show stays until the next one is ready. A stay a hold reaches into may last
until the hold's end, then SLACK as any other; the hold's time is not counted in the
window's time on time.
"""

import os
import select
import signal
import subprocess
import time

TICK = 0.2  # the main timer's period
SLACK = 3.0
SHARE = 0.95
WINDOW_MINUTES = 10


# Where the benches read the screen: near the edges and corners, and the middle.
POINTS = ((0.03, 0.03), (0.03, 0.5), (0.03, 0.97), (0.5, 0.995), (0.97, 0.97), (0.97, 0.5), (0.5, 0.5))


def sample_points(size):
    return [(int(size[0] * fx), int(size[1] * fy)) for fx, fy in POINTS]


class PrivateDisplay:
    """An Xvfb of the bench's own, of the given size, so that a second full-screen program
    (the kiosk beside the program) is seen whole instead of under the first one."""

    def __init__(self, size):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{size[0]}x{size[1]}x24", "-nolisten", "tcp",
             "-noreset"], pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        # The server writes its number once it accepts clients.
        number = b""
        while not number.endswith(b"\n") and select.select([read_end], [], [], 20)[0]:
            part = os.read(read_end, 32)
            if not part:
                break
            number += part
        number = number.decode().strip()
        os.close(read_end)
        if not number.isdigit():
            self.close()
            raise RuntimeError("could not start a second virtual display (Xvfb)")
        self.name = f":{number}"

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Stall:
    """A stall made on purpose, to show that the gate fails one: stops the process (SIGSTOP)
    once half the run is over and lets it go on (SIGCONT) after the given seconds; nothing
    with 0 seconds."""

    def __init__(self, pid, seconds, run_seconds):
        self.pid, self.seconds = pid, seconds
        self.due = time.monotonic() + run_seconds / 2
        self.stopped = self.resumed = None

    def step(self):
        """Called often (every reading of the soak): stops or resumes when due."""
        now = time.monotonic()
        if self.seconds and self.stopped is None and now >= self.due:
            os.kill(self.pid, signal.SIGSTOP)
            self.stopped = now
            print(f"stopped the program's main process (SIGSTOP) for {self.seconds:.0f} s", flush=True)
        elif self.stopped is not None and self.resumed is None and now - self.stopped >= self.seconds:
            self.resume()

    def resume(self):
        if self.stopped is not None and self.resumed is None:
            os.kill(self.pid, signal.SIGCONT)
            self.resumed = time.monotonic()

    def note(self, origin):
        """What the record's heading says of it, minutes counted from origin."""
        if self.stopped is None:
            return ""
        return f"; the program stopped for {self.seconds:.0f} s from minute {(self.stopped - origin) / 60:.1f}"


def stays(frames, page_of, since=None):
    """[(page, start, end)]: each page's time on screen, from its first frame to the first frame
    of another page. page_of(colours) names the page a frame shows, or None."""
    out = []
    for page, start, end in frames.spans(page_of, since=since):
        if page is None or (out and out[-1][0] == page):
            if out:
                out[-1][2] = end
        else:
            out.append([page, start, end])
    return [tuple(s) for s in out]


def held(holds, start, end):
    """Seconds of [start, end] covered by any of the (start, end) holds."""
    total, reach = 0.0, start
    for a, b in sorted(holds):
        a, b = max(a, reach), min(b, end)
        if b > a:
            total += b - a
            reach = b
    return total


def bounds(start, end, minutes=WINDOW_MINUTES):
    """The edges of windows of the given minutes from start to end; a last part shorter than
    half a window joins the one before."""
    length = minutes * 60
    edges = [start]
    while end - edges[-1] >= 1.5 * length:
        edges.append(edges[-1] + length)
    return edges + [end]


def windows(shown, edges, period, holds=()):
    """The record of each window between the edges: dict(start, end, seen, expected, longest,
    over, ok). longest and each of over (the stays past their limit) are (seconds, page,
    seconds of it the holds allow for, limit). period is the longest time between switches
    of a show on time."""
    switches = [start for _, start, _ in shown[1:]]
    out = []
    for w0, w1 in zip(edges, edges[1:]):
        expected = (w1 - w0 - held(holds, w0, w1)) / period
        seen = sum(1 for t in switches if w0 < t <= w1)
        # A stay belongs to every window it reaches into; the last one is cut by the end.
        mine = []
        for page, s, e in shown:
            if s < w1 and e > w0:
                # A hold lets the page stay until the hold's end, then the switch as usual.
                due = max([s + period] + [b for a, b in holds if a < e and b > s])
                mine.append((e - s, page, held(holds, s, e), due - s + SLACK))
        longest = max(mine, default=(0.0, None, 0.0, period + SLACK))
        over = sorted((m for m in mine if m[0] > m[3]), key=lambda m: m[3] - m[0])
        out.append({"start": w0, "end": w1, "seen": seen, "expected": expected, "longest": longest, "over": over,
                    "ok": bool(shown) and seen >= SHARE * expected and not over})
    return out


def switch_record(frames, page_of, since, end, period, holds=(), edges=None):
    """The stays from since on and their windows (edges: those of another record, so two runs
    side by side are judged over the same minutes; else from the first page to end)."""
    shown = stays(frames, page_of, since=since)
    if edges is None:
        edges = bounds(shown[0][1] if shown else since, end)
    return shown, windows(shown, edges, period, holds)


def describe(record, gate=True):
    """One window's figures."""
    share = record["seen"] / record["expected"] * 100 if record["expected"] > 0 else 100.0
    length, page, hold, limit = record["longest"]
    text = (f"{record['seen']} switches of >= {record['expected']:.1f} on time ({share:.0f} %), "
            f"longest stay {length:.1f} s ({page}{f', {hold:.1f} s of it held' if hold else ''}")
    if not gate:
        return text + ")"
    text += f"; limit {limit:.1f} s)"
    if record["over"]:
        length, page, _, limit = record["over"][0]
        text += f", {len(record['over'])} over their limit (worst {page} {length:.1f} s of {limit:.1f} s)"
    if record["seen"] < SHARE * record["expected"]:
        text += ", too few switches"
    return text + ("" if record["ok"] else " STALLED")


def print_record(records, origin, period, kiosk=None, kiosk_period=None, note=""):
    """The program's windows, gated, with the kiosk's beside them where it ran; True when every
    window of the program passed."""
    print(f"switches of the show seen on screen, windows of {WINDOW_MINUTES} minutes: on time, a switch at "
          f"least every {period:.1f} s; gate: >= {SHARE * 100:.0f} % of that and no page on screen longer than "
          f"{period + SLACK:.1f} s (+ any hold){note}")
    for i, record in enumerate(records):
        line = (f"  minutes {(record['start'] - origin) / 60:5.1f} to {(record['end'] - origin) / 60:5.1f}: "
                f"program {describe(record)}")
        if kiosk is not None:
            line += f"; kiosk {describe(kiosk[i], gate=False)} (on time, every {kiosk_period:.0f} s)"
        print(line, flush=True)
    ok = all(r["ok"] for r in records)
    print(f"show switches: {'ok' if ok else 'STALLED (under budget of switches or a page on screen too long)'}")
    return ok

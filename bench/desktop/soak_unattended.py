"""An unattended screen over an hour: the real program under Xvfb plays a show that meets
what a shop window's screen meets (a page that fails with 404, a server that resets the
connection, one that never answers, a page whose memory grows, its server going away and
coming back every few minutes, pages that change). The one-view kiosk (baseline_kiosk)
rotates the show's good pages beside it in the same run.

Does the program itself grow? Every 5 s the memory of each of its processes is read
(process_memory.py: PSS, USS, and "own", the anonymous and shared-memory pages):
- The renderer of the page whose memory grows is left out. That page climbs to the
  renderer ceiling (RendererMemoryMB=300) and is replaced, again and again, by design; with
  it in, the readings swing between about 180 and 480 MiB and a window's median follows how
  often the page happened to be large. Its renderer is the one process with a dedicated
  worker thread (the page starts an idle worker for that; no other page does), and its PSS
  is printed on its own.
- The figure of a window is the median of its readings; minutes 2 to 11 against the last
  ten minutes.
- Budgets on growth, both under 5 %: "own" memory, which no other program on the machine
  moves (no file's pages, so sharing cannot divide it), and PSS, the figure the memory
  budget is stated in, judged against the kiosk's over the same windows (the growth of the
  program's PSS over the kiosk's: both divide the same libraries with whatever else runs,
  so the machine's drift cancels to first order). USS is printed beside them.
- At the end the processes' memory by role, early and late, and the main process's heap,
  other anonymous and file mappings, tell where any growth is.
The log must stay bounded too (a few lines a minute, not one a tick) and the saved copies
within their folder's limit.

A show that stalls keeps its memory flat, so every switch of the show is seen on the screen
(show_switches.py; the kiosk on a display of its own, seen the same way) and judged per ten
minutes: the switches against the fewest the display times call for, and the longest time
one page stayed. The page whose server never answers holds the page on show until it has
timed out (MaxTime after its request, which the server sees): that time is allowed for.

Usage (a display must be set; scripts/bench-desktop.sh starts one; never in CI):
    python3 bench/desktop/soak_unattended.py BUILD_DIR [--minutes 60] [--stall SECONDS]
--stall stops the program's main process for that long in the middle of the run, to show
that the switch gate fails a show that stalls. Five minutes take in one minute without the
server.
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "desktop"))
import harness  # noqa: E402
from harness import RESET, PageServer, Program, close, presentation, screen_size, solid_page  # noqa: E402
from process_memory import figures, has_thread, read_tree  # noqa: E402
import show_switches  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("build")
parser.add_argument("--minutes", type=float, default=60)
parser.add_argument("--stall", type=float, default=0, help="seconds the program is stopped mid-run")
ARGS = parser.parse_args()
BUILD = os.path.abspath(ARGS.build)
harness.PROGRAM = os.path.join(BUILD, "src/programs/pavorel")
os.environ.setdefault("PAVOREL_TOOL", os.path.join(BUILD, "src/programs/pavorel-tool"))
os.environ.setdefault("PAVOREL_FRAME_SAMPLER", os.path.join(BUILD, "tests/desktop/frame_sampler/frame_sampler"))
from frames import FrameSampler  # noqa: E402

# The idle worker names the page's renderer: its thread is "DedicatedWorker thread".
HOG_MARK = "DedicatedWorker"
HOG = ("<script>new Worker(URL.createObjectURL(new Blob(['onmessage = function () {}'])));"
       " var a = []; setInterval(function () {"
       " if (a.length < 60) a.push(new Array(1000000).fill(a.length)); }, 50)</script>")
GROWTH_BUDGET = 5.0
LOG_LINES_PER_MINUTE = 30
READ_EVERY = 5
PAGE_TIME = 3
MAX_TIME = 10  # the show's MaxTime: the page that never answers is given up after it
KINDS = ("pss", "uss", "own")
# The parts of the main process's mappings, by what backs them.
# Library data is the written copies of the libraries' data pages: anonymous, but in a
# file's mapping.
MAIN_PARTS = ("heap", "other anonymous", "shared memory", "library data", "files")


def pages_for(minute):
    """The served pages; their content changes every minute, so Refresh has work to do."""
    tint = 0x20 + (minute * 16) % 0x80
    return {"/news.html": (solid_page(f"#c0{tint:02x}20", f"news {minute}"), 0),
            "/weather.html": (solid_page(f"#20{tint:02x}c0", f"weather {minute}"), 0),
            "/gone.html": ("gone", 0, 404),
            "/reset.html": ("", 0, RESET),
            "/never.html": (solid_page("#ffffff", "never"), 3600)}


def page_of(colours):
    """The page a frame shows, by its colour (news and weather change their green every
    minute, the hog page's is higher than theirs ever is), or None."""
    r, g, b = colours[0]
    if not all(close(c, colours[0]) for c in colours):
        return None
    if close((r, b), (0xc0, 0x20)):
        return "hog" if g >= 0xb0 else "news" if 0x14 <= g <= 0x9c else None
    if close((r, b), (0x20, 0xc0)) and 0x14 <= g <= 0x9c:
        return "weather"
    return None


class TimedRequests(list):
    """The page server's list of requests, with the moment of each (time.monotonic()) and the
    delay the server then answers it after."""

    def __init__(self, server):
        super().__init__()
        self.server = server
        self.times = []

    def append(self, path):
        # The server takes the page's entry right after it lists the request.
        self.times.append((time.monotonic(), path, self.server.pages.get(path, ("", 0))[1]))
        super().append(path)


def start_kiosk(urls, display):
    env = dict(os.environ, QT_LOGGING_RULES="qt.webenginecontext.info=false", DISPLAY=display)
    if os.geteuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    return subprocess.Popen([os.path.join(BUILD, "bench/desktop/baseline_kiosk"), str(PAGE_TIME), *urls], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def switch_gate(frames, kiosk_frames, since, requests, stall):
    """Prints the program's switch record with the kiosk's beside it; True when it passed."""
    period = PAGE_TIME + 1 + show_switches.TICK
    # A request the server answers late holds the show until it is answered or given up.
    holds = [(t, t + min(delay, MAX_TIME)) for t, _, delay in requests.times if delay]
    end = min(frames.end, kiosk_frames.end)
    _, mine = show_switches.switch_record(frames, page_of, since, end, period, holds=holds)
    edges = [m["start"] for m in mine] + [mine[-1]["end"]]
    _, theirs = show_switches.switch_record(kiosk_frames, page_of, since, end, PAGE_TIME, edges=edges)
    note = (f"; {len(holds)} requests the server answered late, each holding the page on show up to {MAX_TIME} s "
            f"after it; the kiosk shows the engine's error page while the server is gone")
    note += stall.note(edges[0])
    return show_switches.print_record(mine, edges[0], period, kiosk=theirs, kiosk_period=PAGE_TIME, note=note)


def reading(root, hog_mark=None):
    """One reading of a program: its figures (MiB) without the marked renderer, that
    renderer's PSS, and the PSS, anonymous, file and shared-memory MiB of each role with
    the number of its processes."""
    total = dict.fromkeys(KINDS, 0.0)
    hog = 0.0
    roles = {}
    for role, pid, parts in read_tree(root):
        if hog_mark and role == "renderer" and has_thread(pid, hog_mark):
            hog += parts["Pss"] / 1024
            continue
        for kind, value in zip(KINDS, figures(parts)):
            total[kind] += value
        mine = roles.setdefault(role, [0.0] * 5)
        for i, key in enumerate(("Pss", "Pss_Anon", "Pss_File", "Pss_Shmem")):
            mine[i] += parts[key] / 1024
        mine[4] += 1
    return {"total": total, "hog": hog, "roles": roles}


def main_mappings(pid):
    """PSS MiB of the main process's mappings by MAIN_PARTS, from its smaps."""
    parts = dict.fromkeys(MAIN_PARTS, 0.0)
    part = None
    try:
        with open(f"/proc/{pid}/smaps") as f:
            for line in f:
                head = line.split()
                if head and "-" in head[0] and not head[0].endswith(":"):
                    name = head[5] if len(head) > 5 else ""
                    part = ("heap" if name == "[heap]" else
                            "shared memory" if name.startswith(("/memfd:", "/dev/shm", "/SYSV")) else
                            "other anonymous" if not name or name.startswith("[") else "files")
                elif head and head[0] == "Pss:" and part:
                    parts[part] += int(head[1]) / 1024
                elif head and head[0] == "Anonymous:" and part == "files":
                    parts["files"] -= int(head[1]) / 1024
                    parts["library data"] += int(head[1]) / 1024
    except OSError:
        pass
    return parts


def window_median(values, first, last):
    """Median of the readings taken in minutes first to last (0-based)."""
    got = [v for minute, v in values if first <= minute <= last]
    return statistics.median(got) if got else None


def windows(minutes):
    """Minutes 2 to 11 and the last ten (0-based), shorter for a short trial."""
    end = max(1, int(minutes) - 1)
    return (1, min(10, end)), (max(1, end - 9), end)


def growth(values, minutes):
    (a, b), (c, d) = windows(minutes)
    early, late = window_median(values, a, b), window_median(values, c, d)
    return early, late, (late - early) / early * 100 if early and late else None


def print_roles(samples, minutes):
    """Each role's median early and late: PSS, and its anonymous, file and shared parts."""
    (a, b), (c, d) = windows(minutes)
    print("by process, median early -> late (MiB; PSS = anonymous + file + shared memory):")
    for role in sorted({r for _, s in samples for r in s["roles"]}):
        cells = []
        for i, name in enumerate(("PSS", "anon", "file", "shmem", "processes")):
            values = [(m, s["roles"].get(role, [0.0] * 5)[i]) for m, s in samples]
            cells.append(f"{name} {window_median(values, a, b) or 0:.3g} -> {window_median(values, c, d) or 0:.3g}")
        print(f"  {role:<24} " + ", ".join(cells))


def main():
    server = PageServer(pages_for(0))
    hog = PageServer({"/hog.html": (solid_page("#c0c020", "hog", HOG), 0)}, host="127.0.0.3")
    program = Program("soak-unattended", settings={"RendererMemoryMB": 300})
    server.requests = TimedRequests(server)
    samples, kiosk_samples, main_parts = [], [], []  # (minute, reading)
    kiosk = sampler = kiosk_sampler = stall = None
    display = show_switches.PrivateDisplay(screen_size())
    try:
        pages = [(server.url(p), PAGE_TIME) for p in ("/news.html", "/gone.html", "/reset.html", "/never.html",
                                                      "/weather.html")] + [(hog.url("/hog.html"), PAGE_TIME)]
        path = program.write("soak.pvx", presentation(pages, options={"MaxTime": MAX_TIME, "Refresh": 1}))
        # Every 20 ms: the switches are seconds apart.
        points = show_switches.sample_points(screen_size())
        sampler = FrameSampler(points=points, interval_ms=20)
        kiosk_sampler = FrameSampler(points=points, interval_ms=20, display=display.name)
        program.start(path)
        kiosk = start_kiosk([server.url("/news.html"), server.url("/weather.html")], display.name)
        t0 = time.monotonic()
        stall = show_switches.Stall(program.process.pid, ARGS.stall, ARGS.minutes * 60)
        served = True
        count = 0
        while time.monotonic() - t0 < ARGS.minutes * 60:
            stall.step()
            minute = int((time.monotonic() - t0) // 60)
            # The network goes for a minute in every five: the show plays its saved copies.
            down = minute % 5 == 4
            if down and served:
                server.pages.clear()
                server.pages.update({p: ("", 0, RESET) for p in pages_for(minute)})
                served = False
            elif not down:
                server.pages.clear()
                server.pages.update(pages_for(minute))
                served = True
            if not program.running():
                print("the program ended")
                return 1
            samples.append((minute, reading(program.process.pid, HOG_MARK)))
            kiosk_samples.append((minute, reading(kiosk.pid)))
            count += 1
            if count % (60 // READ_EVERY) == 0:
                main_parts.append((minute, main_mappings(program.process.pid)))
                p, k = samples[-1][1], kiosk_samples[-1][1]
                print(f"minute {minute}: program PSS {p['total']['pss']:.0f}, USS {p['total']['uss']:.0f}, "
                      f"own {p['total']['own']:.0f} MiB (hog's renderer {p['hog']:.0f}); "
                      f"kiosk PSS {k['total']['pss']:.0f}, USS {k['total']['uss']:.0f}, "
                      f"own {k['total']['own']:.0f}", flush=True)
            time.sleep(max(0, t0 + count * READ_EVERY - time.monotonic()))
        log_lines = program.output().count("\n")
        copies = os.path.join(program.home, ".cache", "pavorel", "pages")
        copy_count = len(os.listdir(copies)) if os.path.isdir(copies) else 0
        frames, kiosk_frames = sampler.stop(), kiosk_sampler.stop()
    finally:
        if stall:
            stall.resume()
        program.cleanup()
        if kiosk:
            kiosk.kill()
            kiosk.wait()
        for each in (sampler, kiosk_sampler):
            if each and each.process.poll() is None:
                each.process.kill()
        display.close()
        server.close()
        hog.close()

    (a, b), (c, d) = windows(ARGS.minutes)
    print(f"medians of minutes {a + 1}-{b + 1} and {c + 1}-{d + 1}, readings every {READ_EVERY} s "
          f"(MiB; the program without the renderer of the page whose memory grows):")
    got = {}
    for kind in KINDS:
        got[kind] = growth([(m, s["total"][kind]) for m, s in samples], ARGS.minutes)
        k = growth([(m, s["total"][kind]) for m, s in kiosk_samples], ARGS.minutes)
        got["kiosk " + kind] = k
        print(f"  {kind.upper() if kind != 'own' else 'own':<4} program {got[kind][0]:.0f} -> {got[kind][1]:.0f} "
              f"({got[kind][2]:+.1f} %), kiosk {k[0]:.0f} -> {k[1]:.0f} ({k[2]:+.1f} %)")
    hog = [s["hog"] for _, s in samples]
    up = sum(1 for v in hog if v) * 100 / len(hog)
    print(f"  the renderer of the page whose memory grows, PSS: up in {up:.0f} % of the readings, mean {statistics.mean(hog):.0f}, highest {max(hog):.0f} (no budget: it grows by design)")
    print_roles(samples, ARGS.minutes)
    if main_parts:
        print("main process's mappings, PSS median early -> late (MiB): " + ", ".join(
            f"{part} {window_median([(m, p[part]) for m, p in main_parts], a, b):.0f} -> "
            f"{window_median([(m, p[part]) for m, p in main_parts], c, d):.0f}" for part in MAIN_PARTS))

    failed = []
    if not switch_gate(frames, kiosk_frames, program.started_at, server.requests, stall):
        failed.append("show switches")
    own = got["own"][2]
    print(f"own memory growth: {own:+.1f} % (budget under {GROWTH_BUDGET:.0f} %)")
    if own is None or own >= GROWTH_BUDGET:
        failed.append("own memory growth")
    pss, kiosk_pss = got["pss"], got["kiosk pss"]
    net = ((pss[1] / pss[0]) / (kiosk_pss[1] / kiosk_pss[0]) - 1) * 100
    print(f"PSS growth against the kiosk's: {net:+.1f} % (program {pss[2]:+.1f} %, kiosk {kiosk_pss[2]:+.1f} %; "
          f"budget under {GROWTH_BUDGET:.0f} %)")
    if net >= GROWTH_BUDGET:
        failed.append("PSS growth against the kiosk")
    per_minute = log_lines / max(1.0, ARGS.minutes)
    print(f"log: {log_lines} lines, {per_minute:.1f} a minute (budget {LOG_LINES_PER_MINUTE})")
    if per_minute > LOG_LINES_PER_MINUTE:
        failed.append("log lines")
    print(f"saved copies: {copy_count} files")
    if copy_count > len(pages):
        failed.append("saved copies")
    if failed:
        print("over budget: " + ", ".join(failed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

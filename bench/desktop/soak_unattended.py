"""An unattended screen over an hour: the real program under Xvfb plays a show that meets
what a shop window's screen meets (a page that fails with 404, a server that resets the
connection, one that never answers, a page whose memory grows, its server going away and
coming back every few minutes, pages that change). Every 5 s the proportional memory (PSS)
of the program and its renderers is read; the budget is the growth of the median of the
last ten minutes over that of minutes 2 to 11, under 5 %. The log must stay bounded too (a
few lines a minute, not one a tick) and the saved copies within their folder's limit.
The one-view kiosk (baseline_kiosk) rotates the show's good pages beside it in the same run,
and its growth is printed beside the program's: the machine may be shared, and PSS divides
shared pages among whoever maps them.

Usage (a display must be set; scripts/bench-desktop.sh starts one; never in CI):
    python3 bench/desktop/soak_unattended.py BUILD_DIR [--minutes 60]
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "desktop"))
import harness  # noqa: E402
from harness import RESET, PageServer, Program, presentation, solid_page  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("build")
parser.add_argument("--minutes", type=float, default=60)
ARGS = parser.parse_args()
BUILD = os.path.abspath(ARGS.build)
harness.PROGRAM = os.path.join(BUILD, "src/programs/pavorel")
os.environ.setdefault("PAVOREL_TOOL", os.path.join(BUILD, "src/programs/pavorel-tool"))



def pss_mib(root):
    """Proportional memory of the program and every process below it (its renderers)."""
    parents = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/stat") as f:
                parents[int(pid)] = int(f.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            pass
    tree, grew = {root}, True
    while grew:
        below = {pid for pid, parent in parents.items() if parent in tree} - tree
        tree |= below
        grew = bool(below)
    total = 0
    for pid in tree:
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                total += sum(int(line.split()[1]) for line in f if line.startswith("Pss:"))
        except OSError:
            pass
    return total / 1024

HOG = ("<script>var a = []; setInterval(function () {"
       " if (a.length < 60) a.push(new Array(1000000).fill(a.length)); }, 50)</script>")
GROWTH_BUDGET = 5.0
LOG_LINES_PER_MINUTE = 30


def pages_for(minute):
    """The served pages; their content changes every minute, so Refresh has work to do."""
    tint = 0x20 + (minute * 16) % 0x80
    return {"/news.html": (solid_page(f"#c0{tint:02x}20", f"news {minute}"), 0),
            "/weather.html": (solid_page(f"#20{tint:02x}c0", f"weather {minute}"), 0),
            "/gone.html": ("gone", 0, 404),
            "/reset.html": ("", 0, RESET),
            "/never.html": (solid_page("#ffffff", "never"), 3600)}


def start_kiosk(urls):
    env = dict(os.environ, QT_LOGGING_RULES="qt.webenginecontext.info=false")
    if os.geteuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    return subprocess.Popen([os.path.join(BUILD, "bench/desktop/baseline_kiosk"), "3", *urls], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def growth_of(samples, minutes):
    """Medians of minutes 2 to 11 and of the last ten minutes, and the growth between them."""
    def median_of(first, last):
        values = [pss for minute, pss in samples if first <= minute <= last]
        return statistics.median(values) if values else None

    end = int(minutes) - 1
    early, late = median_of(1, min(10, end)), median_of(max(1, end - 9), end)
    return early, late, (late - early) / early * 100 if early and late else None


def main():
    server = PageServer(pages_for(0))
    hog = PageServer({"/hog.html": (solid_page("#c0c020", "hog", HOG), 0)}, host="127.0.0.3")
    program = Program("soak-unattended", settings={"RendererMemoryMB": 300})
    samples = []  # (minute, PSS MiB)
    kiosk_samples = []
    kiosk = None
    try:
        pages = [(server.url(p), 3) for p in ("/news.html", "/gone.html", "/reset.html", "/never.html",
                                               "/weather.html")] + [(hog.url("/hog.html"), 3)]
        path = program.write("soak.pvx", presentation(pages, options={"MaxTime": 10, "Refresh": 1}))
        program.start(path)
        kiosk = start_kiosk([server.url("/news.html"), server.url("/weather.html")])
        t0 = time.monotonic()
        served = True
        while time.monotonic() - t0 < ARGS.minutes * 60:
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
            samples.append((minute, pss_mib(program.process.pid)))
            kiosk_samples.append((minute, pss_mib(kiosk.pid)))
            if len(samples) % 12 == 0:
                print(f"minute {minute}: PSS {samples[-1][1]:.0f} MiB, kiosk {kiosk_samples[-1][1]:.0f} MiB",
                      flush=True)
            time.sleep(5)
        log_lines = program.output().count("\n")
        copies = os.path.join(program.home, ".cache", "pavorel", "pages")
        copy_count = len(os.listdir(copies)) if os.path.isdir(copies) else 0
    finally:
        program.cleanup()
        if kiosk:
            kiosk.kill()
            kiosk.wait()
        server.close()
        hog.close()

    early, late, growth = growth_of(samples, ARGS.minutes)
    k_early, k_late, k_growth = growth_of(kiosk_samples, ARGS.minutes)
    failed = []
    print(f"PSS of the program and its renderers: median {early:.0f} MiB early, {late:.0f} MiB late")
    if k_growth is not None:
        print(f"PSS of the kiosk beside it: median {k_early:.0f} MiB early, {k_late:.0f} MiB late, "
              f"growth {k_growth:.1f} % (no budget: what the machine does to a plain program)")
    if growth is None or growth >= GROWTH_BUDGET:
        failed.append("PSS growth")
    print(f"PSS growth: {growth:.1f} % (budget {GROWTH_BUDGET:.0f} %)" if growth is not None else "PSS growth: -")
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

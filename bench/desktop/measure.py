"""End-to-end figures of the desktop program under Xvfb, against a baseline kiosk that
navigates a single view at each switch. Prints each figure with its budget, run count and
spread.

Usage (a display must be set; scripts/bench-desktop.sh starts one):
    python3 bench/desktop/measure.py BUILD_DIR [RUNS]

Figures and budgets:
  loading seen at a switch: none with the preload; the baseline shows every page's load
  switch delay (from the program's switch to the new page on screen): median < 250 ms
  start to the first page on screen: median < 1 s
  memory (PSS of all processes), three views: at most 1.5 x the one-view baseline
  processor time on a static page: < 1 % of one core; an animated page preloading
  behind it adds nothing measurable
"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "desktop"))
import harness  # noqa: E402
from harness import PageServer, Program, Screen, close, hex_rgb, presentation, solid_page, wait_for  # noqa: E402

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 3
harness.PROGRAM = os.path.join(BUILD, "src/programs/pavorel")
os.environ.setdefault("PAVOREL_TOOL", os.path.join(BUILD, "pavorel-tool"))
BASELINE = os.path.join(BUILD, "bench/desktop/baseline_kiosk")
os.environ.setdefault("PAVOREL_FRAME_SAMPLER", os.path.join(BUILD, "tests/desktop/frame_sampler/frame_sampler"))
from frames import FrameSampler  # noqa: E402

COLOURS = ["#c02020", "#20a020", "#2020c0", "#c0a020"]
WHITE = (255, 255, 255)


def image_page(i):
    """A page whose picture arrives late: while it loads the page is white, finished it is
    the picture's colour."""
    return (f"<html><body style='margin:0;background:#fff'>"
            f"<img src='/img{i}.svg' style='display:block;width:100vw;height:100vh'></body></html>")


def svg(colour):
    return f"<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' height='10' fill='{colour}'/></svg>"


class SvgServer(PageServer):
    pass


def page_server(image_delay):
    pages = {}
    for i, c in enumerate(COLOURS, 1):
        pages[f"/{i}.html"] = (image_page(i), 0)
        pages[f"/img{i}.svg"] = (svg(c), image_delay)
    server = PageServer(pages)
    return server


def classify(screen):
    for i, c in enumerate(COLOURS, 1):
        if screen.is_solid(hex_rgb(c)):
            return i
    return "loading" if screen.is_solid(WHITE, 3) else None


def watch(seconds):
    seen = []
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        t = time.monotonic()
        seen.append((t, classify(Screen())))
    return seen


def loading_time(seen):
    """Seconds during which the screen showed a page still loading, after the first page."""
    total, started = 0.0, False
    for (t, what), (t2, _) in zip(seen, seen[1:]):
        started = started or isinstance(what, int)
        if started and what == "loading":
            total += t2 - t
    return total


def process_tree(root):
    children = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            continue
        children.setdefault(ppid, []).append(int(pid))
    out, todo = [], [root]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(children.get(p, []))
    return out


def pss_mib(root):
    total = 0
    for pid in process_tree(root):
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total / 1024


def cpu_seconds(root):
    ticks = os.sysconf("SC_CLK_TCK")
    total = 0
    for pid in process_tree(root):
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total / ticks


def spread(values, unit, digits=0):
    if not values:
        return "no value"
    fmt = f"{{:.{digits}f}}"
    return (f"median {fmt.format(statistics.median(values))} {unit} "
            f"(min {fmt.format(min(values))}, max {fmt.format(max(values))}, {len(values)} values)")


def run_program_switches():
    """Loading seen at switches (whole-screen grabs), then switch delays: from the moment the
    program brings a view to the front to the first change of a watched pixel."""
    loading, delays = [], []
    for run in range(RUNS):
        server = page_server(image_delay=1.0)
        program = Program(f"bench-switch-{run}")
        log = os.path.join(program.work, "switches.log")
        program.env["PAVOREL_SWITCH_LOG"] = log
        try:
            path = program.write("b.pvx", presentation([(server.url(f"/{i}.html"), 2) for i in range(1, 5)],
                                                       options={"WaitComplete": "Yes"}))
            program.start(path)
            seen = watch(14)
            loading.append(loading_time(seen))
            w, h = harness.screen_size()
            sampler = FrameSampler(points=[(w // 3, h // 2)])
            time.sleep(12)
            changes = [t for t, _ in sampler.stop().samples]
            with open(log) as f:
                switches = [int(line.split()[0]) / 1000 for line in f if " raise " in line]
            for s in switches[1:]:  # the first is the start-up arrangement, before any page
                later = [c for c in changes if c >= s]
                if later and later[0] - s < 1.5:
                    delays.append((later[0] - s) * 1000)
        finally:
            program.cleanup()
            server.close()
    return loading, delays


def run_baseline_switches():
    import subprocess
    loading = []
    for run in range(RUNS):
        server = page_server(image_delay=1.0)
        env = dict(os.environ)
        env["QT_LOGGING_RULES"] = "qt.webenginecontext.info=false"
        p = subprocess.Popen([BASELINE, "2", *[server.url(f"/{i}.html") for i in range(1, 5)]], env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            seen = watch(12)
            loading.append(loading_time(seen))
        finally:
            p.kill()
            p.wait()
            server.close()
    return loading


def run_start_times():
    times = []
    for run in range(RUNS):
        server = page_server(image_delay=0)
        program = Program(f"bench-start-{run}")
        try:
            path = program.write("b.pvx", presentation([(server.url("/1.html"), 5)]))
            program.start(path)
            start = program.started_at

            def page_on_screen():
                s = Screen()
                pts = [s.pixel(x, y) for x in range(40, s.width, 160) for y in range(40, s.height, 160)]
                return sum(1 for p in pts if p != (0, 0, 0)) > len(pts) * 0.05

            if wait_for(page_on_screen, 15, step=0.02):
                times.append((time.monotonic() - start) * 1000)
        finally:
            program.cleanup()
            server.close()
    return times


def settle_static(root, seconds):
    before = cpu_seconds(root)
    time.sleep(seconds)
    return (cpu_seconds(root) - before) / seconds * 100


ANIMATED = ("<html><body style='margin:0;background:#222'><div id='d' style='width:200px;height:200px;background:#f0f'></div>"
            "<style>@keyframes s{from{transform:translateX(0)}to{transform:translateX(800px)}}"
            "#d{animation:s 1s linear infinite alternate}</style></body></html>")


def run_memory_and_cpu():
    import subprocess
    pss3, pss1, bare3, cpu_static, cpu_animated = [], [], [], [], []
    for run in range(RUNS):
        server = PageServer({"/static.html": (solid_page("#2060a0", "static"), 0),
                             "/static2.html": (solid_page("#a06020", "static2"), 0),
                             "/anim.html": (ANIMATED, 0)})
        for behind, sink in (("/static2.html", cpu_static), ("/anim.html", cpu_animated)):
            program = Program(f"bench-cpu-{run}")
            try:
                path = program.write("c.pvx", presentation([(server.url("/static.html"), 60), (server.url(behind), 60)]))
                program.start(path)
                wait_for(lambda: Screen().is_solid(hex_rgb("#2060a0")), 20)
                time.sleep(3)  # the preload behind it has finished and settled
                sink.append(settle_static(program.process.pid, 10))
                if behind == "/static2.html":
                    pss3.append(pss_mib(program.process.pid))
            finally:
                program.cleanup()
        for views, sink in ((1, pss1), (3, bare3)):
            p = subprocess.Popen([BASELINE, "--views", str(views), "600", server.url("/static.html")],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                wait_for(lambda: Screen().is_solid(hex_rgb("#2060a0")), 20)
                time.sleep(3)
                sink.append(pss_mib(p.pid))
            finally:
                p.kill()
                p.wait()
        server.close()
    return pss3, pss1, bare3, cpu_static, cpu_animated


def main():
    print(f"Desktop figures, {RUNS} runs each, Xvfb {harness.screen_size()[0]}x{harness.screen_size()[1]}")
    loading, delays = run_program_switches()
    base_loading = run_baseline_switches()
    print(f"loading seen at switches, program (14 s, 5 switches a run): {spread(loading, 's', 2)}  budget: 0")
    print(f"loading seen at switches, baseline (12 s, 6 switches a run): {spread(base_loading, 's', 2)}")
    print(f"switch delay, the program's switch to the new page on screen: {spread(delays, 'ms')}  budget: median < 250 ms")
    starts = run_start_times()
    print(f"start to the first page on screen: {spread(starts, 'ms')}  budget: median < 1000 ms")
    pss3, pss1, bare3, cpu_static, cpu_animated = run_memory_and_cpu()
    print(f"memory PSS, program with three views: {spread(pss3, 'MiB')}")
    print(f"memory PSS, one view (baseline): {spread(pss1, 'MiB')}")
    print(f"memory PSS, three bare views (baseline --views 3, for comparison): {spread(bare3, 'MiB')}")
    if pss3 and pss1:
        print(f"memory ratio three views / one view: {statistics.median(pss3) / statistics.median(pss1):.2f}  budget: <= 1.5")
    print(f"processor time, static page on show, static page behind: {spread(cpu_static, '% of a core', 2)}  budget: < 1 %")
    print(f"processor time, static page on show, animated page behind: {spread(cpu_animated, '% of a core', 2)}"
          f"  budget: no measurable addition")


if __name__ == "__main__":
    main()

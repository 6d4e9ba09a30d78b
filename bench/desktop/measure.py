"""What a person sees of the desktop program, measured under Xvfb beside a one-view kiosk
(baseline_kiosk: one full-screen view that loads the next address at each switch), the two
run in turn in every round. Each figure is printed with the kiosk's, the ratio and its
budget; budgets hold on medians over the rounds.

Usage (a display must be set; scripts/bench-desktop.sh starts one):
    python3 bench/desktop/measure.py BUILD_DIR [--rounds N] [--rest SECONDS] [--quick]
    python3 bench/desktop/measure.py BUILD_DIR --soak MINUTES

--quick: shorter runs and wide margins, for CI (scripts/test.sh); a failed budget fails.
--soak: the program and the kiosk rotate their pages side by side for MINUTES (an hour is
the figure to quote; never in CI), the kiosk on a display of its own: PSS, USS and own
memory (anonymous and shared memory, which no other program moves) of each every 5 s, the
medians of the last ten minutes and their growth over those of minutes 2 to 11; budgets on
own memory's growth and on PSS's growth against the kiosk's (sharing with whatever else
runs moves both alike); the processor time over the run; and every switch of each show, seen
on its screen, judged per ten minutes (show_switches.py): a stalled show fails.
--stall SECONDS (with --soak): stops the program's main process for that long in the middle
of the soak, to show that the switch gate fails a show that stalls.

Figures:
  start to the show's first page on screen (ShowIntro=No; the intro page does not count)
  white or blank frames from the first page on, over whole display periods and switches
  switch delay: the view raised to the new page on screen, and the engine's switch to it
  page period against its display time
  PSS and USS of all processes after the rest period, and their growth over it
  processor time at rest on a static page (the scheduler's counters of every thread)
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "desktop"))
import harness  # noqa: E402
from harness import PageServer, Program, close, presentation, screen_size  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("build")
parser.add_argument("--rounds", type=int, default=3)
parser.add_argument("--rest", type=float, default=300, help="seconds of the rest period")
parser.add_argument("--quick", action="store_true")
parser.add_argument("--soak", type=float, default=0, help="minutes side by side")
parser.add_argument("--stall", type=float, default=0, help="with --soak: seconds the program is stopped mid-run")
ARGS = parser.parse_args()
if ARGS.quick:
    ARGS.rounds, ARGS.rest = 1, 20
BUILD = os.path.abspath(ARGS.build)
harness.PROGRAM = os.path.join(BUILD, "src/programs/pavorel")
os.environ.setdefault("PAVOREL_TOOL", os.path.join(BUILD, "src/programs/pavorel-tool"))
os.environ.setdefault("PAVOREL_FRAME_SAMPLER", os.path.join(BUILD, "tests/desktop/frame_sampler/frame_sampler"))
from frames import FrameSampler  # noqa: E402
from process_memory import figures, process_tree, read_tree  # noqa: E402
import show_switches  # noqa: E402

BASELINE = os.path.join(BUILD, "bench/desktop/baseline_kiosk")
BARE_TIMER = os.path.join(BUILD, "bench/desktop/bare_timer")
BASELINE_ARGS = []  # the kiosk is one view; exploration may give it more (--views N)
COLOURS = ["#c02020", "#20a020", "#2020c0", "#c0a020"]
PAGE_TIME = 3
LOAD = 1.0  # each page's text comes after half of it, its picture at the end
ROTATION_SECONDS = 20 if ARGS.quick else 40
# Budgets: (limit on the program's median, limit on its ratio to the kiosk); quick mode in CI
# keeps wide margins, for a shared, slower machine.
MARGIN = 3.0 if ARGS.quick else 1.0


def rgb(colour):
    return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))


def sample_points():
    return show_switches.sample_points(screen_size())


def classify(colours):
    for i, c in enumerate(COLOURS, 1):
        if all(close(p, rgb(c)) for p in colours):
            return i
    if any(close(p, (255, 255, 255), 3) for p in colours):
        return "white"
    if all(close(p, (0, 0, 0), 8) for p in colours):
        return "dark"
    return "other"


def page_of(colours):
    """The page a frame shows (1 to 4), or None."""
    page = classify(colours)
    return page if isinstance(page, int) else None


def page_server():
    pages = {}
    for i, c in enumerate(COLOURS, 1):
        pages[f"/{i}.html"] = (f"<html><body style='margin:0;background:#fff'><img src='/img{i}.svg' "
                               f"style='display:block;width:100vw;height:100vh'></body></html>", LOAD / 2)
        pages[f"/img{i}.svg"] = (f"<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                                 f"<rect width='10' height='10' fill='{c}'/></svg>", LOAD / 2)
    pages["/static.html"] = ("<html><body style='margin:0;background:#2060a0;color:#fff;font:40px sans-serif'>"
                             "A static page</body></html>", 0)
    return PageServer(pages)


def kiosk_env(scene_graph=None):
    """The kiosk is the plain default program: Qt's own choice of scene graph (OpenGL here),
    whatever this shell asks for, unless scene_graph names one (QT_QUICK_BACKEND's value)."""
    env = dict(os.environ)
    env["QT_LOGGING_RULES"] = "qt.webenginecontext.info=false"
    env.pop("QT_QUICK_BACKEND", None)
    if scene_graph:
        env["QT_QUICK_BACKEND"] = scene_graph
    if os.geteuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    return env


def memory_by_process(root):
    """[(role, pid, PSS MiB, USS MiB)] of every process of the tree."""
    return sorted((role, pid, *figures(parts)[:2]) for role, pid, parts in read_tree(root))


def own_mib(root):
    """Own memory (anonymous and shared memory, process_memory.py) of every process of the
    tree: no other program on the machine moves it, so a growth of it is the program's."""
    return sum(figures(parts)[2] for _, _, parts in read_tree(root))


def print_breakdown(kind, each):
    print(f"  {kind}: " + "; ".join(f"{role} {pss:.0f}/{uss:.0f}" for role, _, pss, uss in each)
          + "  (PSS/USS MiB per process)", flush=True)


def cpu_ns(root):
    """Nanoseconds on a processor of each thread of the tree (the scheduler's counters)."""
    times = {}
    for pid in process_tree(root):
        try:
            for task in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                    times[task] = int(f.read().split()[0])
        except OSError:
            pass
    return times


def cpu_between(before, after):
    """Processor time between two readings: threads that began since count from zero."""
    return sum(ns - before.get(task, 0) for task, ns in after.items())


class Run:
    """One run of the program or of the kiosk, with what it showed."""

    def __init__(self, kind, server, pages, page_time, options=None, scene_graph=None, display=None,
                 sample_ms=2):
        """display: the kiosk's X display (DISPLAY's unless given); sample_ms: the frame
        sampler's interval."""
        self.kind = kind
        self.program = None
        self.switch_log = None
        self.output = ""
        if kind == "program":
            self.program = Program("bench")
            self.switch_log = os.path.join(self.program.work, "switches.log")
            self.program.env["PAVOREL_SWITCH_LOG"] = self.switch_log
            opts = {"ShowIntro": "No"}
            opts.update(options or {})
            path = self.program.write("b.pvx", presentation([(server.url(p), page_time) for p in pages], options=opts))
            self.sampler = FrameSampler(points=sample_points(), interval_ms=sample_ms)
            self.started = time.monotonic()
            self.process = self.program.start(path)
        else:
            env = kiosk_env(scene_graph)
            if display:
                env["DISPLAY"] = display
            self.sampler = FrameSampler(points=sample_points(), interval_ms=sample_ms, display=display)
            self.started = time.monotonic()
            self.process = subprocess.Popen([BASELINE, *BASELINE_ARGS, str(page_time), *[server.url(p) for p in pages]],
                                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop_sampling(self):
        self.frames = self.sampler.stop()
        return self.frames

    def end(self):
        if self.program:
            self.output = self.program.output()
            self.program.cleanup()
        else:
            self.process.kill()
            self.process.wait()

    def raises(self):
        if not self.switch_log or not os.path.exists(self.switch_log):
            return [], []
        wants, raises = [], []
        with open(self.switch_log) as f:
            for line in f:
                ms, what, _ = line.split()
                (wants if what == "want" else raises).append(int(ms) / 1000)
        return wants, raises


def rotation(kind, server):
    """Start, frames, periods and switch delays over a rotation of four pages."""
    run = Run(kind, server, [f"/{i}.html" for i in range(1, 5)], PAGE_TIME)
    try:
        time.sleep(ROTATION_SECONDS)
        frames = run.stop_sampling()
    finally:
        wants, raises = run.raises()
        run.end()
    spans = frames.spans(classify, since=run.started)
    first = next((s for what, s, _ in spans if what == 1), None)
    out = {"start": (first - run.started) * 1000 if first else None, "scene graph": program_scene_graph(run.output)}
    after = [sp for sp in spans if first is not None and sp[1] >= first]
    bad = [sp for sp in after if sp[0] in ("white", "dark") or (sp[0] == "other" and sp[2] - sp[1] > 0.05)]
    out["bad frames"] = len(bad)
    out["bad seconds"] = sum(e - s for _, s, e in bad)
    showings = [sp for sp in after if isinstance(sp[0], int)]
    out["periods"] = [e - s for _, s, e in showings[1:-1]]  # the first and last are cut off
    delays, switch = [], []
    for r in raises[1:]:  # the first is the start, timed above
        w = max((w for w in wants if w <= r), default=r)
        t = next((s for what, s, _ in after if isinstance(what, int) and s >= r), None)
        if t is not None and t - r < 2:
            delays.append((t - r) * 1000)
            switch.append((t - w) * 1000)
    out["raise to screen"] = delays
    out["switch to screen"] = switch
    # The longest stay of the soaks' switch record (printed, never gated: a short rotation on
    # a shared machine is too few switches to judge; the period above says how many).
    shown = show_switches.stays(frames, page_of, since=first) if first else []
    out["longest stay"] = max((e - s for _, s, e in shown), default=None)
    return out


def program_scene_graph(output):
    """The program's scene graph, as QT_QUICK_BACKEND names it: what this shell asks for, or
    the software one when the program's log says it chose it (OpenGL, Qt's default, otherwise)."""
    if os.environ.get("QT_QUICK_BACKEND"):
        return os.environ["QT_QUICK_BACKEND"]
    return "software" if "scene graph: software" in output else "rhi"


def rest(kind, server, scene_graph=None):
    """Processor time and memory on a static page over the rest period; beside the program,
    the floor of a program woken by an empty 200 ms timer, as the main timer wakes it."""
    run = Run(kind, server, ["/static.html"], 3600, scene_graph=scene_graph)
    bare = subprocess.Popen([BARE_TIMER], env=kiosk_env(), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL) if kind == "program" else None
    try:
        time.sleep(10)  # started, loaded, painted, the views behind it settled
        run.stop_sampling()
        pid = run.process.pid
        pss0, own0 = sum(p for _, _, p, _ in memory_by_process(pid)), own_mib(pid)
        cpu0, t0 = cpu_ns(pid), time.monotonic()
        bare0 = cpu_ns(bare.pid) if bare else None
        time.sleep(ARGS.rest)
        cpu1, t1 = cpu_ns(pid), time.monotonic()
        bare1 = cpu_ns(bare.pid) if bare else None
        each = memory_by_process(pid)
        own1 = own_mib(pid)
    finally:
        run.end()
        if bare:
            bare.kill()
            bare.wait()
    pss1, uss1 = sum(p for _, _, p, _ in each), sum(u for _, _, _, u in each)
    return {"cpu": cpu_between(cpu0, cpu1) / 1e9 / (t1 - t0) * 100, "pss": pss1, "uss": uss1,
            "growth": (pss1 - pss0) / pss0 * 100 if pss0 else None, "each": each,
            "own growth": (own1 - own0) / own0 * 100 if own0 else None,
            "floor": cpu_between(bare0, bare1) / 1e9 / (t1 - t0) * 100 if bare else None}


SOAK_KINDS = ("pss", "uss", "own")


def soak(server, display):
    """The program and the kiosk side by side over the soak, rotating their pages, the kiosk on
    a display of its own: their PSS, USS and own memory (process_memory.py) every 5 s, printed
    every minute, and the frames of each screen over the whole run (every 20 ms: the switches
    are seconds apart)."""
    pages = [f"/{i}.html" for i in range(1, 5)]
    runs = {"program": Run("program", server, pages, PAGE_TIME, sample_ms=20),
            "kiosk": Run("kiosk", server, pages, PAGE_TIME, display=display.name, sample_ms=20)}
    got = {kind: {"readings": []} for kind in runs}
    stall = None
    try:
        time.sleep(10)
        cpu0 = {kind: cpu_ns(run.process.pid) for kind, run in runs.items()}
        t0 = time.monotonic()
        stall = show_switches.Stall(runs["program"].process.pid, ARGS.stall, ARGS.soak * 60)
        count = 0
        while time.monotonic() - t0 < ARGS.soak * 60:
            minute = int((time.monotonic() - t0) // 60)
            stall.step()
            for kind, run in runs.items():
                if run.process.poll() is not None:
                    raise RuntimeError(f"the {kind} ended during the soak")
            for kind, run in runs.items():
                each = [figures(parts) for _, _, parts in read_tree(run.process.pid)]
                got[kind]["readings"].append((minute, [sum(f[i] for f in each) for i in range(3)]))
            count += 1
            if count % 12 == 0:
                print(f"minute {minute}: " + "; ".join(
                    f"{kind} " + ", ".join(f"{name.upper() if name != 'own' else name} {v:.0f}"
                                           for name, v in zip(SOAK_KINDS, got[kind]["readings"][-1][1]))
                    for kind in runs) + " MiB", flush=True)
            time.sleep(max(0, t0 + 5 * count - time.monotonic()))
        for kind, run in runs.items():
            got[kind]["cpu"] = cpu_between(cpu0[kind], cpu_ns(run.process.pid)) / 1e9 / (time.monotonic() - t0) * 100
        for kind, run in runs.items():
            got[kind]["frames"], got[kind]["started"] = run.stop_sampling(), run.started
    finally:
        if stall:
            stall.resume()
        for run in runs.values():
            run.end()
    got["stall"] = stall
    # Medians of the readings of minutes 2 to 11 against those of the last ten.
    last = max(1, int(ARGS.soak) - 1)
    for kind in runs:
        readings = got[kind]["readings"]
        for i, name in enumerate(SOAK_KINDS):
            early = median([v[i] for m, v in readings if 1 <= m <= min(10, last)])
            late = median([v[i] for m, v in readings if max(1, last - 9) <= m <= last])
            got[kind][name] = (early, late, (late - early) / early * 100 if early and late else None)
    return got


def switch_gate(got):
    """Prints the switch record of the program, the kiosk's beside it; True when it passed."""
    program, kiosk = got["program"], got["kiosk"]
    period = PAGE_TIME + 1 + show_switches.TICK
    end = min(program["frames"].end, kiosk["frames"].end)
    _, mine = show_switches.switch_record(program["frames"], page_of, program["started"], end, period)
    edges = [m["start"] for m in mine] + [mine[-1]["end"]]
    # The kiosk loads the next address every display time: its switch is its load, shown as it comes.
    _, theirs = show_switches.switch_record(kiosk["frames"], page_of, kiosk["started"], end, PAGE_TIME, edges=edges)
    return show_switches.print_record(mine, edges[0], period, kiosk=theirs, kiosk_period=PAGE_TIME,
                                      note=got["stall"].note(edges[0]))


def main_soak():
    w, h = screen_size()
    server = page_server()
    display = show_switches.PrivateDisplay(screen_size())
    print(f"Soak against a one-view kiosk, side by side: {ARGS.soak:g} minute(s), Xvfb {w}x{h} (the kiosk on "
          f"{display.name}, a display of its own), {PAGE_TIME} s pages loading {LOAD} s")
    try:
        got = soak(server, display)
    finally:
        server.close()
        display.close()
    if not switch_gate(got):
        FAILED.append("show switches")
    p, k = got["program"], got["kiosk"]
    report("PSS of all processes, last ten minutes", "MiB", [p["pss"][1]], [k["pss"][1]], ratio_budget=1.4)
    report("USS of all processes, last ten minutes", "MiB", [p["uss"][1]], [k["uss"][1]])
    # Own memory (anonymous and shared memory) is moved by no other program on the machine;
    # PSS is, so its growth is judged against the kiosk's over the same windows.
    report("own memory growth, minutes 2-11 to last 10", "%", [p["own"][2]], [k["own"][2]], budget=5, digits=1)
    report("PSS growth, minutes 2-11 to last 10", "%", [p["pss"][2]], [k["pss"][2]], digits=1)
    net = None
    if p["pss"][2] is not None and k["pss"][2] is not None:
        net = ((p["pss"][1] / p["pss"][0]) / (k["pss"][1] / k["pss"][0]) - 1) * 100
    report("  PSS growth against the kiosk's", "%", [net], [None], budget=5, digits=1)
    report("USS growth, minutes 2-11 to last 10", "%", [p["uss"][2]], [k["uss"][2]], digits=1)
    report("processor time, rotating", "% of a core", [p["cpu"]], [k["cpu"]], digits=2)
    if FAILED:
        print("over budget: " + ", ".join(FAILED))
        sys.exit(1)


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


FAILED = []


def report(name, unit, program, kiosk, budget=None, ratio_budget=None, digits=0):
    p, k = median(program), median(kiosk)
    fmt = lambda v: "-" if v is None else f"{v:.{digits}f} {unit}"  # noqa: E731
    # A ratio of two growths says nothing: growths are compared by their difference.
    ratio = f"{p / k:.2f}" if p is not None and k and unit != "%" else "-"
    limits = []
    ok = p is not None
    if budget is not None:
        limits.append(f"<= {budget * (MARGIN if budget else 1):.{max(digits, 2)}g} {unit}")
        ok = ok and p <= budget * (MARGIN if budget else 1) + 1e-9
    if ratio_budget is not None:
        limits.append(f"ratio <= {ratio_budget * MARGIN:.2f}")
        ok = ok and k is not None and k > 0 and p / k <= ratio_budget * MARGIN
    verdict = "" if not limits else ("  ok" if ok else "  OVER BUDGET")
    if limits and not ok:
        FAILED.append(name)
    print(f"{name:<44} program {fmt(p):>14}  kiosk {fmt(k):>14}  ratio {ratio:>5}"
          f"  budget {', '.join(limits) or 'none':<22}{verdict}", flush=True)


def main():
    w, h = screen_size()
    print(f"Desktop figures against a one-view kiosk: {ARGS.rounds} round(s), Xvfb {w}x{h}, "
          f"{PAGE_TIME} s pages loading {LOAD} s, rest {ARGS.rest:.0f} s{' (quick)' if ARGS.quick else ''}")
    server = page_server()
    got = {"program": [], "kiosk": []}
    rests = {"program": [], "kiosk": [], "kiosk, same scene graph": []}
    graphs = []
    try:
        for _ in range(ARGS.rounds):
            for kind in ("program", "kiosk"):
                got[kind].append(rotation(kind, server))
            graphs.append(got["program"][-1]["scene graph"])
            for kind in ("program", "kiosk"):
                rests[kind].append(rest(kind, server))
            # The kiosk given the program's scene graph as well, when that is not its own
            # default: what the views cost either way, beside the plain kiosk of the budget.
            if graphs[-1] != "rhi":
                rests["kiosk, same scene graph"].append(rest("kiosk", server, scene_graph=graphs[-1]))
    finally:
        server.close()

    def each(kind, key):
        return [r[key] for r in got[kind]]

    def flat(kind, key):
        return [v for r in got[kind] for v in r[key]]

    report("start to the first page of the show", "ms", each("program", "start"), each("kiosk", "start"),
           ratio_budget=1.3)
    report("white or blank stretches after the first page", "", each("program", "bad frames"),
           each("kiosk", "bad frames"), budget=0)
    report("seconds of them a run", "s", each("program", "bad seconds"), each("kiosk", "bad seconds"), digits=2)
    report("switch delay: view raised to page on screen", "ms", flat("program", "raise to screen"), [None], budget=50)
    report("switch delay: engine's switch to page on screen", "ms", flat("program", "switch to screen"), [None])
    report(f"page period (display time {PAGE_TIME} s)", "s", flat("program", "periods"), flat("kiosk", "periods"),
           digits=2)
    report("longest stay of one page on screen", "s", each("program", "longest stay"), each("kiosk", "longest stay"),
           digits=2)
    same = rests["kiosk, same scene graph"]
    print(f"scene graph of the program: {', '.join(sorted(set(graphs)))} (QT_QUICK_BACKEND's names; "
          f"the kiosk: Qt's default, rhi{'; also run with the same' if same else ''})")
    report("PSS of all processes after the rest", "MiB", [r["pss"] for r in rests["program"]],
           [r["pss"] for r in rests["kiosk"]], ratio_budget=1.4)
    if same:
        report("  against the kiosk, same scene graph", "MiB", [r["pss"] for r in rests["program"]],
               [r["pss"] for r in same])
    report("USS of all processes after the rest", "MiB", [r["uss"] for r in rests["program"]],
           [r["uss"] for r in rests["kiosk"]])
    if same:
        report("  against the kiosk, same scene graph", "MiB", [r["uss"] for r in rests["program"]],
               [r["uss"] for r in same])
    print("memory of each process after the rest, last round:")
    for kind in rests:
        if rests[kind]:
            print_breakdown(kind, rests[kind][-1]["each"])
    # PSS moves as other programs on the machine map the same libraries (the engine's most of
    # all); own memory does not, so its growth is the one judged.
    report("own memory growth over the rest", "%", [r["own growth"] for r in rests["program"]],
           [r["own growth"] for r in rests["kiosk"]], budget=5, digits=1)
    report("PSS growth over the rest", "%", [r["growth"] for r in rests["program"]],
           [r["growth"] for r in rests["kiosk"]], digits=1)
    report("processor time at rest, static page", "% of a core", [r["cpu"] for r in rests["program"]],
           [r["cpu"] for r in rests["kiosk"]], budget=0.05, digits=3)
    report("  its floor: an empty 200 ms timer, same rest", "% of a core", [r["floor"] for r in rests["program"]],
           [None], digits=3)
    if FAILED:
        print("over budget: " + ", ".join(FAILED))
        sys.exit(1)


if __name__ == "__main__":
    main_soak() if ARGS.soak else main()

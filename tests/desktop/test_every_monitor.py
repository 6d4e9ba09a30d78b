"""Two monitors on one X screen (xrandr --setmonitor on a private Xvfb, beside the whole
output's own monitor): the show plays on each, the second monitor some pages later; the
whole-output monitor gets no run; unplugging the second monitor ends its run and plugging
it back starts one again, without a restart. The metrics count and name each monitor's run.
The settings name a show of its own for a
monitor, or keep the show on the lead's monitor alone. With RestrictAllRequests, each
monitor's pages are held to their own show's lists, though all runs share one profile."""

import os
import re
import socket
import subprocess
import tempfile
import urllib.request

from harness import Checks, PageServer, Program, close, holds, presentation, solid_page, wait_for

RED, BLUE, GREEN = (0xc0, 0x20, 0x20), (0x20, 0x20, 0xc0), (0x20, 0xa0, 0x20)
WIDTH, HEIGHT = 1280, 720
RIGHT_MONITOR = f"{WIDTH}/338x{HEIGHT}/190+{WIDTH}+0"


def css(rgb):
    return "#%02x%02x%02x" % rgb


def start_display():
    """A private Xvfb twice as wide as one monitor; its display number comes back on a pipe."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{2 * WIDTH}x{HEIGHT}x24",
                               "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    return server, f":{number}"


def xrandr(display, *args):
    subprocess.run(["xrandr", "--display", display, *args], check=True, capture_output=True)


def colours(display):
    """The colour in the middle of each monitor's half of the screen."""
    raw = subprocess.run(["import", "-display", display, "-window", "root", "-depth", "8", "rgb:-"],
                         capture_output=True, check=True).stdout
    def pixel(x, y):
        i = (y * 2 * WIDTH + x) * 3
        return tuple(raw[i:i + 3])
    return pixel(WIDTH // 2, HEIGHT // 2), pixel(WIDTH + WIDTH // 2, HEIGHT // 2)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def metrics(port):
    try:
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/metrics", timeout=5) as answer:
            return answer.read().decode()
    except OSError:
        return ""


def shown_per_monitor(text):
    return {m: int(n) for m, n in re.findall(r'^pavorel_monitor_pages_shown_total\{monitor="([^"]+)"\} (\d+)$',
                                             text, re.M)}


def shows(display, left, right):
    def check():
        a, b = colours(display)
        return (left is None or close(a, left, 16)) and (right is None or close(b, right, 16))
    return check


checks = Checks("every-monitor")
server = PageServer({f"/{name}.html": (solid_page(css(rgb), name), 0)
                     for name, rgb in (("red", RED), ("blue", BLUE), ("green", GREEN))})
other = PageServer({})
xvfb, display = start_display()
program = Program("every-monitor")
try:
    xrandr(display, "--setmonitor", "left", f"{WIDTH}/338x{HEIGHT}/190+0+0", "none")
    xrandr(display, "--setmonitor", "right", RIGHT_MONITOR, "none")
    program.env["DISPLAY"] = display
    port = free_port()
    program.set_setting("MetricsAddress", str(port))
    pages = [(server.url(f"/{name}.html"), 60) for name in ("red", "blue", "green")]
    path = program.write("walls.pvx", presentation(pages, options={"ShowIntro": "No"}))
    program.start(path)
    checks.check(wait_for(shows(display, RED, BLUE), 30),
                 f"the first page on the left monitor, the second on the right ({colours(display)})")
    checks.check("monitor run: right plays from page 2" in program.output(), "the right monitor has a run")
    checks.check("monitor run: screen" not in program.output(), "the whole output gets no run of its own")
    text = wait_for(lambda: (lambda t: t if len(shown_per_monitor(t)) == 2 else None)(metrics(port)), 15) or ""
    per_monitor = shown_per_monitor(text)
    total = re.search(r"^pavorel_pages_shown_total (\d+)$", text, re.M)
    checks.check(set(per_monitor) == {"left", "right"} and min(per_monitor.values()) >= 1 and total
                 and int(total.group(1)) == sum(per_monitor.values()),
                 f"the metrics count both monitors' runs ({per_monitor}, total {total and total.group(1)})")

    xrandr(display, "--delmonitor", "right")
    checks.check(wait_for(lambda: "monitor gone: right" in program.output(), 15), "unplugged, the run ends")
    after = metrics(port)
    total_after = re.search(r"^pavorel_pages_shown_total (\d+)$", after, re.M)
    checks.check(total and total_after and int(total_after.group(1)) >= int(total.group(1))
                 and 'monitor="right"' not in after,
                 "the ended run leaves the per-monitor families, and its pages stay counted")
    checks.check(wait_for(shows(display, RED, (0, 0, 0)), 10) and program.running(),
                 f"the left monitor plays on alone ({colours(display)})")

    xrandr(display, "--setmonitor", "right", RIGHT_MONITOR, "none")
    checks.check(wait_for(shows(display, RED, BLUE), 30),
                 f"plugged back, the right monitor plays again ({colours(display)})")
    checks.check(program.running(), "the program still runs")
    program.stop()

    # A show of its own for the right monitor, named in the settings.
    own = program.write("menu.pvx", presentation([(server.url("/green.html"), 60)], options={"ShowIntro": "No"}))
    program.set_setting("MonitorShows", f"right={own}")
    program.log = open(os.path.join(program.work, "program.log"), "a")
    program.start(path)
    checks.check(wait_for(shows(display, RED, GREEN), 30),
                 f"the right monitor plays the show named for it ({colours(display)})")
    program.stop()

    # The left show admits this server, the right show its /right pages and the other server:
    # each page asks first for an image its own show forbids and the other show allows.
    def fenced(side, rgb, images, includes):
        server.pages[f"/{side}.html"] = (solid_page(css(rgb), side, "".join(f"<img src='{u}'>" for u in images)), 0)
        return program.write(f"fenced-{side}.pvx", presentation(
            [(server.url(f"/{side}.html"), 60)], options={"ShowIntro": "No", "RestrictAllRequests": "Yes"},
            includes=includes))
    left_show = fenced("left", RED, [other.url("/from-left.png"), server.url("/own-left.png")], [server.url("/")])
    right_show = fenced("right", GREEN, [server.url("/from-right.png"), other.url("/own-right.png")],
                        [server.url("/right"), other.url("/")])
    program.set_setting("MonitorShows", f"right={right_show}")
    program.log = open(os.path.join(program.work, "program.log"), "a")
    program.start(left_show)
    checks.check(wait_for(shows(display, RED, GREEN), 30), f"both fenced shows play ({colours(display)})")
    checks.check(wait_for(lambda: "/own-left.png" in server.requests and "/own-right.png" in other.requests, 10),
                 "each page's own server serves its images")
    checks.check(holds(lambda: "/from-right.png" not in server.requests and "/from-left.png" not in other.requests, 1),
                 f"no page reached the server its own show forbids ({server.requests}, {other.requests})")
    program.stop()

    program.set_setting("EveryMonitor", "No")
    program.log = open(os.path.join(program.work, "program.log"), "a")
    program.start(path)
    checks.check(wait_for(shows(display, RED, None), 30), "with EveryMonitor off the lead plays")
    checks.check(holds(shows(display, RED, (0, 0, 0)), 3), f"and the right monitor stays dark ({colours(display)})")
finally:
    program.cleanup()
    server.close()
    other.close()
    xvfb.terminate()
    xvfb.wait()
checks.finish()

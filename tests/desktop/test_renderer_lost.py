"""A renderer process that dies is noticed and its page requested again, so the screen does
not stay blank; meanwhile the page's last picture stays on screen, so that nothing blank,
white or black shows between the loss and the page drawn again."""

import os
import signal
import time

from frames import FrameSampler
from harness import Checks, PageServer, Program, Screen, close, hex_rgb, presentation, screen_size, solid_page, wait_for

# The page on show is served in a second shade of red once its renderer is gone: the reload
# is seen on screen, and anything between the two shades is what the loss showed.
RED, RED_AGAIN, GREEN = "#d01010", "#b01818", "#10c010"


def renderers(root):
    """Process ids of the browser engine's renderers below the program's process."""
    children = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                cmd = f.read().replace(b"\0", b" ").decode(errors="replace")
        except OSError:
            continue
        children.setdefault(ppid, []).append((int(pid), cmd))
    # Renderers are forked by the engine's zygote and keep its command line.
    found, todo = [], [root]
    while todo:
        parent = todo.pop()
        for pid, cmd in children.get(parent, []):
            todo.append(pid)
            if "--type=renderer" in cmd or ("--type=zygote" in cmd and parent != root):
                found.append(pid)
    return found


checks = Checks("renderer-lost")


def classify(colours):
    for colour in (RED, RED_AGAIN, GREEN):
        if all(close(p, hex_rgb(colour), 8) for p in colours):
            return colour
    return "other"


server = PageServer({"/red.html": (solid_page(RED, "red"), 0), "/green.html": (solid_page(GREEN, "green"), 0)})
program = Program("renderer")
try:
    path = program.write("one.pvx", presentation([(server.url("/red.html"), 6), (server.url("/green.html"), 6)]))
    w, h = screen_size()
    sampler = FrameSampler(points=[(int(w * fx), int(h * fy)) for fx, fy in
                                   ((0.05, 0.5), (0.5, 0.5), (0.3, 0.9), (0.5, 0.2), (0.95, 0.95))])
    program.start(path)
    checks.check(wait_for(lambda: Screen().is_solid(hex_rgb(RED)), 20), "the page shows")
    before = renderers(program.process.pid)
    checks.check(len(before) >= 1, f"the program has renderers {before}")
    requests = server.requests.count("/red.html")
    server.pages["/red.html"] = (solid_page(RED_AGAIN, "red"), 0)
    killed_at = time.monotonic()
    for pid in before:
        os.kill(pid, signal.SIGKILL)
    checks.check(wait_for(lambda: not set(renderers(program.process.pid)) & set(before), 5),
                 "the killed renderers are gone")
    checks.check(wait_for(lambda: Screen().is_solid(hex_rgb(RED_AGAIN)), 8), "the page on show comes back")
    Screen("renderer-recovered")
    checks.check(server.requests.count("/red.html") > requests, "the page was requested again")
    checks.check(wait_for(lambda: Screen().is_solid(hex_rgb(GREEN)), 12), "the presentation goes on")
    checks.check(program.running(), "the program still runs")
    frames = sampler.stop()
    # From the loss to the page drawn again, its last picture; then the page again.
    seen = [(label, round(start - killed_at, 3), round(end - start, 3))
            for label, start, end in frames.spans(classify, since=killed_at)]
    upto = [label for label, _, _ in seen]
    upto = upto[:upto.index(GREEN)] if GREEN in upto else upto
    checks.check(upto == [RED, RED_AGAIN], f"the last picture stays until the page has drawn again: {seen[:8]}")
finally:
    program.cleanup()
    server.close()
checks.finish()

"""A renderer process that dies is noticed and its page requested again, so the screen does
not stay blank."""

import os
import signal

from harness import Checks, PageServer, Program, Screen, hex_rgb, presentation, solid_page, wait_for

RED, GREEN = "#d01010", "#10c010"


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
server = PageServer({"/red.html": (solid_page(RED, "red"), 0), "/green.html": (solid_page(GREEN, "green"), 0)})
program = Program("renderer")
try:
    path = program.write("one.pvx", presentation([(server.url("/red.html"), 6), (server.url("/green.html"), 6)]))
    program.start(path)
    checks.check(wait_for(lambda: Screen().is_solid(hex_rgb(RED)), 20), "the page shows")
    before = renderers(program.process.pid)
    checks.check(len(before) >= 1, f"the program has renderers {before}")
    requests = server.requests.count("/red.html")
    for pid in before:
        os.kill(pid, signal.SIGKILL)
    checks.check(wait_for(lambda: not set(renderers(program.process.pid)) & set(before), 5),
                 "the killed renderers are gone")
    Screen("renderer-killed")
    checks.check(wait_for(lambda: Screen().is_solid(hex_rgb(RED)), 8), "the page on show comes back")
    Screen("renderer-recovered")
    checks.check(server.requests.count("/red.html") > requests, "the page was requested again")
    checks.check(wait_for(lambda: Screen().is_solid(hex_rgb(GREEN)), 12), "the presentation goes on")
    checks.check(program.running(), "the program still runs")
finally:
    program.cleanup()
    server.close()
checks.finish()

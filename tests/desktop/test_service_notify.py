"""Under a service manager (a systemd unit of Type=notify with a watchdog) the program says
READY=1 once the first frame is on screen, and WATCHDOG=1 from its main loop, which stop when
the loop stops. The manager's socket is a unix datagram socket the test listens on."""

import os
import signal
import socket
import subprocess
import time

from harness import Checks, PageServer, Program, Screen, hex_rgb, presentation, solid_page, wait_for

RED = hex_rgb("#d01010")
checks = Checks("service-notify")
server = PageServer({"/red.html": (solid_page("#d01010", "red"), 0)})
program = Program("notify")
listener = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
notify_path = os.path.join(program.work, "notify")
listener.bind(notify_path)
listener.settimeout(0.1)
messages = []  # (monotonic time, line)


def receive(duration):
    end = time.monotonic() + duration
    while time.monotonic() < end:
        try:
            data = listener.recv(4096)
        except socket.timeout:
            continue
        for line in data.decode().splitlines():
            messages.append((time.monotonic(), line))


def lines(name, since=0.0):
    return [t for t, line in messages if line == name and t >= since]


try:
    before = Screen("notify-before")
    program.env.update(NOTIFY_SOCKET=notify_path, WATCHDOG_USEC="2000000")
    path = program.write("show.pvx", presentation([(server.url("/red.html"), 30)]))
    program.start(path)
    for _ in range(300):
        receive(0.1)
        if lines("READY=1"):
            break
    ready = lines("READY=1")
    checks.check(len(ready) == 1, "READY=1 comes once the run has started")
    at_ready = Screen("notify-ready")
    shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Pavorel$"],
                           capture_output=True, text=True).stdout.split()
    checks.check(bool(shown), "the program's window is on show when it says READY=1")
    changed = sum(at_ready.pixel(x, y) != before.pixel(x, y)
                  for x in range(0, at_ready.width, 64) for y in range(0, at_ready.height, 64))
    checks.check(changed > 20, f"by then a frame of the show is on screen ({changed} points changed)")
    checks.check(wait_for(lambda: Screen().is_solid(RED), 20), "the page follows")
    start = time.monotonic()
    receive(5)
    pings = lines("WATCHDOG=1", start)
    gaps = [b - a for a, b in zip(pings, pings[1:])]
    checks.check(len(pings) >= 5 and max(gaps) < 1.5,
                 f"WATCHDOG=1 comes well within the 2 s timeout ({len(pings)} in 5 s, longest gap "
                 f"{max(gaps) if gaps else 0:.2f} s)")
    # A stopped main loop sends nothing, so the service manager's watchdog would fire.
    program.process.send_signal(signal.SIGSTOP)
    receive(0.5)
    stopped = time.monotonic()
    receive(3)
    checks.check(lines("WATCHDOG=1", stopped) == [], "a stopped main loop sends no WATCHDOG=1")
    program.process.send_signal(signal.SIGCONT)
    resumed = time.monotonic()
    receive(3)
    checks.check(len(lines("WATCHDOG=1", resumed)) >= 2, "the pings come again once it runs")
    checks.check(len(lines("READY=1")) == 1, "READY=1 was said once only")
finally:
    program.cleanup()
    listener.close()
    server.close()
checks.finish()

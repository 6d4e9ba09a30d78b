"""Host mode: the program plays inside a window that another program made, as a screen-saver
daemon's display hack. The pages show inside that window and nowhere else, the run follows
its size, and it ends when the window goes, on SIGTERM, with its help folder removed."""

import os
import signal
import subprocess
import time

from harness import PROGRAM, Checks, PageServer, Program, Screen, close, hex_rgb, presentation, solid_page, wait_for

RED, GREY = hex_rgb("#d01010"), (0x80, 0x80, 0x80)
HOST_WINDOW = os.environ["PAVOREL_HOST_WINDOW"]
checks = Checks("host-mode")
server = PageServer({"/red.html": (solid_page("#d01010", "red"), 0)})


class HostWindow:
    """A plain grey override-redirect window, kept until closed."""

    def __init__(self, x, y, width, height):
        self.x, self.y = x, y
        self.process = subprocess.Popen([HOST_WINDOW, str(x), str(y), str(width), str(height)],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.id = self.process.stdout.readline().strip()

    def resize(self, width, height):
        self.process.stdin.write(f"resize {width} {height}\n")
        self.process.stdin.flush()

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            self.process.wait(timeout=5)


def inside(screen, x, y, width, height, rgb):
    """The colour at the corners just inside the rectangle and at its middle."""
    points = ((x + 3, y + 3), (x + width - 4, y + 3), (x + 3, y + height - 4),
              (x + width - 4, y + height - 4), (x + width // 2, y + height // 2))
    return all(close(screen.pixel(px, py), rgb) for px, py in points)


def help_folders(temp):
    return [os.path.join(root, d) for root, dirs, _ in os.walk(temp) for d in dirs if d.lower() == "pavix"]


def hosted_program(name):
    program = Program(name)
    program.temp = os.path.join(program.work, "tmp")
    os.makedirs(program.temp, mode=0o700)
    program.env["TMPDIR"] = program.temp
    program.show = program.write("show.pvx", presentation([(server.url("/red.html"), 30)]))
    return program


def ends_on_sigterm(program, what):
    program.process.send_signal(signal.SIGTERM)
    start = time.monotonic()
    code = program.wait_end(10)
    took = time.monotonic() - start
    checks.check(code == 0 and took < 2.0, f"{what}: SIGTERM ends the run (exit {code}, {took:.1f} s)")
    checks.check(help_folders(program.temp) == [], f"{what}: the help folder is gone")


# Inside a window given by -window-id (hex, as the daemon writes it): there and nowhere else,
# following the window's size.
program, host = hosted_program("host-window"), HostWindow(200, 150, 640, 480)
try:
    program.start("-window-id", host.id, program.show)
    shown = wait_for(lambda: inside(Screen(), 200, 150, 640, 480, RED), 30)
    s = Screen("host-mode-window")
    checks.check(shown, "the page fills the host window")
    checks.check(not close(s.pixel(100, 100), RED) and not close(s.pixel(1000, 800), RED),
                 "nothing is drawn outside the host window")
    checks.check(len(help_folders(program.temp)) == 1, "the help pages are unpacked while it plays")
    host.resize(900, 700)
    checks.check(wait_for(lambda: inside(Screen(), 200, 150, 900, 700, RED), 10),
                 "the page follows the host window to its new size")
    Screen("host-mode-resized")
    ends_on_sigterm(program, "-window-id")
finally:
    host.close()
    program.cleanup()

# XSCREENSAVER_WINDOW is preferred over -root; the window going away ends the run.
program, host = hosted_program("host-daemon-window"), HostWindow(300, 200, 400, 300)
try:
    program.env["XSCREENSAVER_WINDOW"] = str(int(host.id, 16))
    program.start("--root", program.show)
    shown = wait_for(lambda: inside(Screen(), 300, 200, 400, 300, RED), 30)
    s = Screen("host-mode-daemon-window")
    checks.check(shown and not close(s.pixel(100, 100), RED),
                 "with XSCREENSAVER_WINDOW set, the page plays in that window, not the root")
    host.close()
    code = program.wait_end(5)
    checks.check(code == 0, f"the host window going away ends the run (exit {code})")
    checks.check(help_folders(program.temp) == [], "and removes the help folder")
finally:
    host.close()
    program.cleanup()

# The daemon starts one hack per monitor: two copies side by side, in one session (one
# runtime folder). One ending leaves the other's help pages and its show alone.
program = hosted_program("host-two-copies")
left, right = HostWindow(0, 0, 600, 500), HostWindow(640, 0, 600, 500)
second = None
try:
    runtime = os.path.join(program.work, "runtime")
    os.makedirs(runtime, mode=0o700)
    program.env["XDG_RUNTIME_DIR"] = runtime
    program.start("--window-id", left.id, program.show)
    second = program.spawn("--window-id", right.id, program.show)
    both = wait_for(lambda: inside(Screen(), 0, 0, 600, 500, RED) and inside(Screen(), 640, 0, 600, 500, RED), 40)
    checks.check(both, "two copies play side by side, neither looking for the other")
    checks.check(len(help_folders(runtime)) == 2, "each has a help folder of its own")
    second.send_signal(signal.SIGTERM)
    checks.check(second.wait(timeout=10) == 0, "one copy ends on SIGTERM")
    checks.check(len(help_folders(runtime)) == 1 and program.running(),
                 "the other keeps its help pages and plays on")
    ends_on_sigterm(program, "the second of two copies")
    checks.check(help_folders(runtime) == [], "no help folder is left behind")
finally:
    if second and second.poll() is None:
        second.kill()
    left.close()
    right.close()
    program.cleanup()

# -root: the whole screen.
program = hosted_program("host-root")
try:
    program.start("-root", program.show)
    checks.check(wait_for(lambda: Screen().is_solid(RED), 30), "-root fills the screen with the page")
    Screen("host-mode-root")
    ends_on_sigterm(program, "-root")
finally:
    program.cleanup()

# A window that does not exist: one line naming it, a failure status, nothing left behind.
program = hosted_program("host-missing")
try:
    done = subprocess.run([PROGRAM,
                           "--window-id", "0x3ffffff", program.show], env=program.env, capture_output=True,
                          text=True, timeout=30)
    lines = [line for line in done.stderr.splitlines() if line.startswith("pavorel:")]
    checks.check(done.returncode == 1 and any("0x3ffffff does not exist" in line for line in lines),
                 f"an unknown window id is named on stderr (exit {done.returncode}: {lines})")
    checks.check(help_folders(program.temp) == [], "and leaves no help folder")
finally:
    program.cleanup()

server.close()
checks.finish()

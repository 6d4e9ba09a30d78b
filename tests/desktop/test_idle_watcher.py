"""The idle watcher under a window manager, with a private session bus: registered as the
screen saver with a 5-second delay, it starts the presentation after about 5 s without
input, moving the pointer ends it (the quit setting) and the next idle period starts it
again; an org.freedesktop.ScreenSaver.Inhibit held by another program keeps it off until
that program goes; a second watcher ends at once; SIGTERM ends the watcher, and the end of
its display ends it with status 1."""

import ctypes
import os
import signal
import subprocess
import time

from harness import PROGRAM, Checks, PageServer, Program, Screen, WindowManager, hex_rgb, holds, presentation, \
    solid_page, wait_for, xdotool

RED = "#d01010"
DELAY = 5
# A deadline, not a measure: the delay plus a run's start (a process, its engine, its page),
# which took 12 s on two busy cores.
RUN_COMES_ON = DELAY + 55
checks = Checks("idle-watcher")

# A player that keeps the session awake while it runs, as a film player does.
PLAYER = """
import dbus, sys, time
bus = dbus.SessionBus()
saver = bus.get_object("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver")
cookie = saver.Inhibit("test-player", "playing a film", dbus_interface="org.freedesktop.ScreenSaver")
print(cookie, flush=True)
time.sleep(600)
"""


def red():
    return Screen().is_solid(hex_rgb(RED))


def keyboard_taken():
    """Whether some client holds the keyboard: a grab of our own is refused as already taken."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_ulong]
    x11.XUngrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        return False
    try:
        grab_mode_async, current_time, grab_success, already_grabbed = 1, 0, 0, 1
        status = x11.XGrabKeyboard(display, x11.XDefaultRootWindow(display), 0, grab_mode_async, grab_mode_async,
                                   current_time)
        if status == grab_success:
            x11.XUngrabKeyboard(display, current_time)
        return status == already_grabbed
    finally:
        x11.XCloseDisplay(display)


def current_desktop():
    return subprocess.run(["xdotool", "get_desktop"], capture_output=True, text=True).stdout.strip()


_spot = [0]


def wiggle():
    """Input, ending somewhere new each time: the run compares the pointer's positions."""
    _spot[0] = (_spot[0] + 1) % 4
    xdotool("mousemove", str(200 + 40 * _spot[0]), str(200 + 30 * _spot[0]))


def runs(program, said):
    return program.output().count(said)


def register(program):
    """The program as the session's active screen saver, with the delay."""
    for name, value in (("SCRNSAVE.EXE", os.path.realpath(PROGRAM)), ("ScreenSaveActive", "1"),
                        ("ScreenSaveTimeOut", str(DELAY))):
        subprocess.run([program.tool, "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", name, "/d", value],
                       env=program.env, check=True, capture_output=True)


def no_run_left(program):
    """Ends the run on show and leaves a fresh idle period before the next step. The idle
    period counts from the last input, so when a run takes longer than the delay to end
    (a busy machine), the next one starts as soon as it has: that one is ended as well."""
    for _ in range(5):
        wiggle()
        if not wait_for(lambda: runs(program, "saver run started") == runs(program, "saver run ended")
                        and not red(), 30):
            return False
        wiggle()
        if runs(program, "saver run started") == runs(program, "saver run ended"):
            return True
    return False


# The last input before the watcher starts: it is to arm its alarm with the session idle
# past the delay already, so that the input of the first check alone must get the X server
# to time the next idle period (it once did not, and the watcher waited for another client).
wiggle()
last_input = time.monotonic()

# A store that is not a database: said in the log, and left as it was.
broken = Program("idle-broken-store")
try:
    with open(broken.env["PAVOREL_SETTINGS_DB"], "w") as f:
        f.write("not a database " * 20)
    done = subprocess.run([PROGRAM, "--watch-idle"], env=broken.env, capture_output=True, text=True, timeout=30)
    checks.check(done.returncode == 0 and "settings store unusable" in done.stderr,
                 f"a broken store is named in the log ({done.returncode}: {done.stderr.strip()!r})")
    with open(broken.env["PAVOREL_SETTINGS_DB"]) as f:
        checks.check(f.read() == "not a database " * 20, "the broken store is kept as it was")
finally:
    broken.cleanup()

# A display that goes away under the watcher (its X server ends): the watcher ends with an
# error, rather than read the dead connection for ever, a core busy to no end.
lost = Program("idle-display-lost")
xvfb = None
try:
    register(lost)
    number_in, number_out = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(number_out), "-screen", "0", "640x480x24", "-nolisten", "tcp"],
                            pass_fds=(number_out,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(number_out)
    with os.fdopen(number_in) as f:
        lost.env["DISPLAY"] = ":" + f.readline().strip()
    lost.start("--watch-idle", "--verbose")
    checks.check(wait_for(lambda: "idle watcher started" in lost.output(), 20),
                 f"a watcher starts on a display of its own ({lost.env['DISPLAY']})")
    xvfb.terminate()
    xvfb.wait()
    code = lost.wait_end(10)
    checks.check(code == 1 and "the connection to the X display was lost" in lost.output(),
                 f"and ends with status 1 when that display ends, saying so ({code}: {lost.output().strip()!r})")
finally:
    if xvfb and xvfb.poll() is None:
        xvfb.kill()
        xvfb.wait()
    lost.cleanup()

bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE,
                       text=True)
address = bus.stdout.readline().strip()
server = PageServer({"/red.html": (solid_page(RED, "red"), 0)})
wm = WindowManager()
program = Program("idle-watcher", settings={"OnMouseMove": 2})
player = None
try:
    program.env["DBUS_SESSION_BUS_ADDRESS"] = address
    show = program.write("show.pvx", presentation([(server.url("/red.html"), 60)]))
    program.set_setting("DefaultFile", show)
    register(program)

    time.sleep(max(0.0, last_input + DELAY + 0.5 - time.monotonic()))
    program.start("--watch-idle", "--verbose")
    checks.check(wait_for(lambda: "idle watcher started" in program.output(), 20), "the watcher starts")
    second = subprocess.run([PROGRAM, "--watch-idle"], env=program.env, capture_output=True, text=True, timeout=30)
    checks.check(second.returncode == 0 and "already running" in second.stderr,
                 f"a second watcher says so and ends with 0 ({second.returncode}: {second.stderr.strip()!r})")

    # The delay is the watcher's: timed to its decision (the log line), not to the picture,
    # which also holds the start of the run and its page (many seconds on a busy machine).
    wiggle()
    still = time.monotonic()
    decided = wait_for(lambda: "saver run started" in program.output() or "idle start held back" in program.output(),
                       DELAY + 30, step=0.05)
    took = time.monotonic() - still
    checks.check(decided and DELAY - 0.5 <= took <= DELAY + 5,
                 f"the watcher decides after about {DELAY} s without input ({took:.1f} s)")
    held = [line for line in program.output().splitlines() if "idle start held back" in line]
    checks.check(not held, f"and starts the run, held back by nothing {held[:1]}")
    checks.check(wait_for(red, RUN_COMES_ON, step=0.25), "and the presentation comes on")
    Screen("idle-watcher-on")
    wiggle()
    checks.check(wait_for(lambda: not red(), 15), "moving the pointer ends it")
    checks.check(wait_for(lambda: "saver run ended" in program.output(), 10), "the watcher sees the run end")
    checks.check(program.running(), "the watcher waits on")

    wiggle()
    still = time.monotonic()
    checks.check(wait_for(red, RUN_COMES_ON, step=0.25), "the next idle period starts it again "
                 f"({time.monotonic() - still:.1f} s)")
    checks.check(no_run_left(program), "moving the pointer ends run 2")

    # The system's Python, which has the D-Bus bindings (python3-dbus).
    player = subprocess.Popen(["/usr/bin/python3", "-c", PLAYER], env=program.env, stdout=subprocess.PIPE, text=True)
    cookie = player.stdout.readline().strip()
    checks.check(cookie.isdigit(), f"the watcher serves org.freedesktop.ScreenSaver.Inhibit (cookie {cookie!r})")
    wiggle()
    held_back = "idle start held back: screen saver inhibited by test-player (playing a film)"
    checks.check(wait_for(lambda: held_back in program.output(), DELAY + 10), "the log says what held it back")
    checks.check(not red(), "not while an inhibitor is held")
    player.kill()
    player.wait()
    player = None
    wiggle()
    checks.check(wait_for(red, RUN_COMES_ON, step=0.25), "once the player has gone, the next idle period starts it")
    checks.check(no_run_left(program), "moving the pointer ends run 3")

    # Lock on end: the run holds the keyboard, so the window manager's desktop switch does
    # not reach it, and the watcher hands the lock to the session's locker as it ends.
    subprocess.run([program.tool, "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "ScreenSaveUsePassword",
                    "/d", "1"], env=program.env, check=True, capture_output=True)
    # A run reads the setting as it starts: only one the watcher starts from now on locks.
    before = runs(program, "saver run started")
    wiggle()
    checks.check(wait_for(lambda: runs(program, "saver run started") > before and red(), RUN_COMES_ON, step=0.25),
                 "a run that ends locked comes on")
    checks.check(wait_for(keyboard_taken, 10), "the run holds the keyboard")
    xdotool("key", "ctrl+alt+Right")
    # Nothing is to happen: the desktop stays as it is, and the run on show, for a second.
    checks.check(holds(lambda: current_desktop() == "0" and red(), 1.0),
                 f"the window manager's shortcut does not reach the desktop (desktop {current_desktop()})")
    wiggle()
    checks.check(wait_for(lambda: not red(), 15), "moving the pointer ends the locked run")
    locked = wait_for(lambda: "session locked" in program.output() or "session not locked" in program.output(), 15)
    checks.check(locked, "the log says whether the session was locked")
    xdotool("set_desktop", "0")

    program.process.send_signal(signal.SIGTERM)
    code = program.wait_end(5)
    checks.check(code == 0, f"SIGTERM ends the watcher with status 0 ({code})")
finally:
    if player:
        player.kill()
    program.cleanup()
    wm.stop()
    server.close()
    bus.terminate()
    bus.wait()
checks.finish()

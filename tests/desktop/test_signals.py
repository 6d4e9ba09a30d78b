"""SIGTERM, SIGINT and SIGHUP end a kiosk whose Quit buttons are hidden within 2 s, with exit
status 0, its unpacked help and temporary files gone and its settings kept; the same for
the configuration dialog. --help and --version answer without a display."""

import os
import signal
import subprocess
import time

from harness import PROGRAM, Checks, PageServer, Program, Screen, hex_rgb, presentation, solid_page, wait_for

RED = "#d01010"
checks = Checks("signals")


def leftovers(folder):
    """What the program left in its temporary folder. Without XDG_RUNTIME_DIR Qt makes a
    runtime folder of its own there, which every later start reuses: it is not a leftover."""
    return [name for name in os.listdir(folder) if not name.startswith("runtime-")]


for args in (["--help"], ["-h"], ["--version"]):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    done = subprocess.run([PROGRAM, *args], env=env, capture_output=True, text=True, timeout=30)
    first = done.stdout.splitlines()[0] if done.stdout else ""
    wanted = "pavorel " if args == ["--version"] else "Usage: pavorel"
    checks.check(done.returncode == 0 and first.startswith(wanted),
                 f"{args[0]} without a display prints {wanted!r} and exits 0 (got {done.returncode}: {first!r})")

server = PageServer({"/red.html": (solid_page(RED, "red"), 0)})
kiosk = presentation([(server.url("/red.html"), 30)]) + "[ToolRunQuit]\r\nVisible=No\r\n[ToolNavQuit]\r\nVisible=No\r\n"
try:
    for number, name in ((signal.SIGTERM, "SIGTERM"), (signal.SIGINT, "SIGINT"), (signal.SIGHUP, "SIGHUP")):
        program = Program(f"signal-{name}", settings={"EMail": "kept@example.org"})
        temp = os.path.join(program.work, "temp")
        os.makedirs(temp)
        program.env["TMPDIR"] = temp
        try:
            program.start(program.write("kiosk.pvx", kiosk))
            shown = wait_for(lambda: Screen().is_solid(hex_rgb(RED)), 30)
            checks.check(shown, f"{name}: the kiosk shows its page")
            unpacked = wait_for(lambda: leftovers(temp), 5)
            checks.check(bool(unpacked), f"{name}: the help is unpacked in the temporary folder")
            sent = time.monotonic()
            program.process.send_signal(number)
            code = program.wait_end(10)
            took = time.monotonic() - sent
            checks.check(code == 0 and took < 2.0, f"{name}: the kiosk ends with status 0 within 2 s "
                         f"(status {code}, {took:.2f} s)")
            checks.check(leftovers(temp) == [], f"{name}: nothing is left in the temporary folder "
                         f"({leftovers(temp)})")
            kept = subprocess.run([program.tool, "reg", "query", "HKLM\\SOFTWARE\\Merovane\\Pavorel", "/v", "EMail"],
                                  env=program.env, capture_output=True, text=True).stdout
            checks.check("kept@example.org" in kept, f"{name}: the settings are kept")
        finally:
            program.cleanup()

    # The configuration dialog runs a loop of its own: a signal ends it too.
    program = Program("signal-config")
    try:
        program.start("/c")
        opened = wait_for(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                                  str(program.process.pid)], capture_output=True).returncode == 0, 30)
        checks.check(opened, "the configuration dialog opens")
        sent = time.monotonic()
        program.process.send_signal(signal.SIGTERM)
        code = program.wait_end(10)
        took = time.monotonic() - sent
        checks.check(code == 0 and took < 2.0, f"SIGTERM ends the configuration dialog with status 0 within 2 s "
                     f"(status {code}, {took:.2f} s)")
    finally:
        program.cleanup()
finally:
    server.close()
checks.finish()

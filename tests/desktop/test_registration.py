"""Registration with a real effect: ticking "Set this presentation as current screen saver"
in the configuration dialog writes the idle watcher's XDG autostart entry and starts the
watcher; pavorel-tool switching the saver off ends that watcher without a restart; ticking
both boxes again and then unticking "Screen save active" in the dialog removes the entry and stops the
watcher."""

import os
import subprocess
import time

from dialog_windows import CONFIG_CLIENT, CONFIG_OK, PANEL, Dialog, tab, window_of
from harness import PROGRAM, Checks, PageServer, Program, presentation, solid_page, wait_for

GENERAL_TAB = tab(1)
# The left ends of the check boxes: a check box takes clicks on its box and caption only,
# and a dialog grown for the desktop's type is wider than its captions.
CURRENT_SAVER = (240, 4350, 600, 255)
SCREEN_SAVE_ACTIVE = (PANEL[0] + 120 + 240, PANEL[1] + 1440 + 270, 600, 255)

checks = Checks("registration")


def configure(program, *boxes):
    """Opens the dialog with /c, clicks the check boxes and OK; true when it closed."""
    process = program.spawn("/c")
    found = window_of("^Pavorel - ", 30)
    if not found:
        process.kill()
        return False
    dialog = Dialog(found, CONFIG_CLIENT)
    for box in boxes:
        dialog.click(*box)
    dialog.click(*CONFIG_OK)
    try:
        return process.wait(timeout=20) == 0
    except subprocess.TimeoutExpired:
        process.kill()
        return False


def watcher_pid(program):
    """The process holding the watcher's claim, if one runs."""
    folder = os.path.join(program.env["XDG_CONFIG_HOME"], "pavorel")
    for name in os.listdir(folder) if os.path.isdir(folder) else ():
        if name.startswith("pavorel-watch-idle") and name.endswith(".lock"):
            with open(os.path.join(folder, name)) as f:
                text = f.read().strip()
            if text.isdigit() and os.path.exists(f"/proc/{text}"):
                with open(f"/proc/{text}/cmdline", "rb") as f:
                    if b"--watch-idle" in f.read():
                        return int(text)
    return None


bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL, text=True)
server = PageServer({"/page.html": (solid_page("#2040c0", "page"), 0)})
program = Program("registration")
try:
    program.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
    show = program.write("show.pvx", presentation([(server.url("/page.html"), 30)]))
    program.set_setting("DefaultFile", show)
    entry = os.path.join(program.env["XDG_CONFIG_HOME"], "autostart", "pavorel-watch-idle.desktop")

    checks.check(configure(program, CURRENT_SAVER), "the dialog saves with the current-saver box ticked")
    text = open(entry).read() if os.path.exists(entry) else ""
    checks.check(f'\nExec="{os.path.realpath(PROGRAM)}" --watch-idle\n' in text,
                 f"the autostart entry starts the watcher ({text!r})")
    pid = wait_for(lambda: watcher_pid(program), 10)
    checks.check(pid is not None, "a watcher runs")

    subprocess.run([program.tool, "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "ScreenSaveActive", "/d", "0"],
                   env=program.env, check=True, capture_output=True)
    checks.check(pid and wait_for(lambda: not os.path.exists(f"/proc/{pid}"), 10),
                 "switched off with pavorel-tool, the running watcher ends by itself")

    # Switched off, "Screen save active" shows unticked: on Linux it is the saver's switch.
    checks.check(configure(program, CURRENT_SAVER, GENERAL_TAB, SCREEN_SAVE_ACTIVE), "both ticked again")
    pid = wait_for(lambda: watcher_pid(program), 10)
    checks.check(pid is not None and os.path.exists(entry), "the entry and a watcher are back")
    checks.check(configure(program, GENERAL_TAB, SCREEN_SAVE_ACTIVE), "the dialog saves with screen save active unticked")
    checks.check(not os.path.exists(entry), "the autostart entry is removed")
    checks.check(pid and wait_for(lambda: not os.path.exists(f"/proc/{pid}"), 10), "the watcher is stopped")
    value = subprocess.run([program.tool, "reg", "query", "HKCU\\Control Panel\\Desktop", "/v", "ScreenSaveActive"],
                           env=program.env, capture_output=True, text=True).stdout
    checks.check("0" in value.split()[-1:], f"ScreenSaveActive is stored as 0 ({value.strip()!r})")
finally:
    pid = watcher_pid(program)
    if pid:
        os.kill(pid, 15)
    program.cleanup()
    server.close()
    bus.terminate()
    bus.wait()
checks.finish()

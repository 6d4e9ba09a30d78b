"""The real screen-saver daemon (Debian's xscreensaver) runs pavorel as its only display
hack: activated, it starts the program in its window and the pages are on screen; deactivated,
it ends the program. The daemon refuses to run hacks as root, so daemon and program run as
an unprivileged user (nobody) with a private home, which also shows the browser engine with
its sandbox on."""

import os
import shutil
import subprocess
import tempfile
import time

from harness import ARTEFACTS, PROGRAM, Checks, PageServer, Screen, hex_rgb, presentation, solid_page, wait_for

RED = hex_rgb("#d01010")
NOBODY = 65534
checks = Checks("xscreensaver")
if os.geteuid() != 0:
    # CI runs as root; elsewhere the daemon could only run as the user running the test.
    print("skip: the daemon's unprivileged user is made with setpriv, which needs root", flush=True)
    checks.finish()
server = PageServer({"/red.html": (solid_page("#d01010", "red"), 0)})
work = tempfile.mkdtemp(prefix="pavorel-xscreensaver-")
os.chmod(work, 0o755)
home = os.path.join(work, "home")
os.makedirs(os.path.join(home, "tmp"))
show = os.path.join(home, "show.pvx")
with open(show, "w", newline="") as f:
    f.write(presentation([(server.url("/red.html"), 30)]))
with open(os.path.join(home, ".xscreensaver"), "w") as f:
    f.write("mode: one\nselected: 0\ntimeout: 0:30:00\ncycle: 0:00:00\nlock: False\n"
            "fade: False\nunfade: False\nsplash: False\ndpmsEnabled: False\n"
            f"programs: \"Pavorel\" {PROGRAM} --root {show} \\n\n")
for root, dirs, files in os.walk(home):
    for name in [root] + [os.path.join(root, n) for n in dirs + files]:
        os.chown(name, NOBODY, NOBODY)
os.chmod(os.path.join(home, "tmp"), 0o700)

env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": os.environ["DISPLAY"], "HOME": home,
       "XDG_CONFIG_HOME": os.path.join(home, ".config"), "XDG_CACHE_HOME": os.path.join(home, ".cache"),
       "TMPDIR": os.path.join(home, "tmp"), "PAVOREL_SETTINGS_DB": os.path.join(home, "settings.db"),
       "QT_LOGGING_RULES": "qt.webenginecontext.info=false", "LANG": "C.UTF-8"}
as_nobody = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"]
log_path = os.path.join(work, "daemon.log")
log = open(log_path, "w")
daemon = None


def command(*args):
    return subprocess.run(as_nobody + ["xscreensaver-command", *args], env=env, capture_output=True,
                          text=True, timeout=20)


def hacks():
    """The program's processes run by nobody (the browser engine's helpers not counted)."""
    out = subprocess.run(["pgrep", "-u", str(NOBODY), "-x", os.path.basename(PROGRAM)[:15]],
                         capture_output=True, text=True).stdout
    return out.split()


try:
    daemon = subprocess.Popen(as_nobody + ["xscreensaver", "--no-splash", "--verbose"], env=env, stdout=log,
                              stderr=subprocess.STDOUT, cwd=home)
    checks.check(wait_for(lambda: command("-version").returncode == 0, 20), "the daemon runs as nobody")
    checks.check(not Screen().is_solid(RED), "nothing is shown before the daemon activates")
    done = command("-activate")
    checks.check(done.returncode == 0, f"xscreensaver-command -activate ({done.stdout.strip()} {done.stderr.strip()})")
    checks.check(bool(wait_for(hacks, 20)), "the daemon starts pavorel as its hack, as nobody")
    shown = wait_for(lambda: Screen().is_solid(RED), 40)
    Screen("xscreensaver-active")
    checks.check(shown, "the presentation's page is on the screen")
    running = hacks()
    done = command("-deactivate")
    checks.check(done.returncode == 0, "xscreensaver-command -deactivate")
    ended = wait_for(lambda: not hacks(), 10)
    checks.check(bool(ended), f"deactivating ends the program (left: {hacks()} of {running})")
    checks.check(wait_for(lambda: not Screen().is_solid(RED), 10), "the page is gone from the screen")
    checks.check(not [d for d in os.listdir(env["TMPDIR"]) if os.listdir(os.path.join(env["TMPDIR"], d))],
                 "the program left no help folder")
finally:
    if daemon:
        command("-exit")
        try:
            daemon.wait(timeout=10)
        except subprocess.TimeoutExpired:
            daemon.kill()
            daemon.wait()
    for pid in hacks():
        subprocess.run(["kill", pid])
    log.close()
    with open(log_path) as f:
        text = f.read()
    checks.check("Sandboxing disabled" not in text, "the browser engine kept its sandbox")
    try:
        os.makedirs(ARTEFACTS, exist_ok=True)
        shutil.copyfile(log_path, os.path.join(ARTEFACTS, "xscreensaver-daemon.log"))
    except OSError:
        pass
    shutil.rmtree(work, ignore_errors=True)
    server.close()
checks.finish()

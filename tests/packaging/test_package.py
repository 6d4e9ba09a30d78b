"""The installed program as a user gets it: `cmake --install` into a staging folder gives
the programs, valid desktop entries, the icon, the MIME type and the manual pages; cpack
makes a Debian package that lintian passes, that apt installs (as root, on a machine the
test may change: CI's), and whose program then answers --version and plays under the
display. Usage: test_package.py BUILD_DIR."""

import glob
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop"))
from harness import Checks, PageServer, Screen, hex_rgb, presentation, solid_page, wait_for  # noqa: E402
import harness  # noqa: E402

BUILD = os.path.abspath(sys.argv[1])
checks = Checks("package")
work = tempfile.mkdtemp(prefix="pavorel-package-")


def run(*command, **options):
    return subprocess.run(list(command), capture_output=True, text=True, **options)


EXPECTED = [
    "usr/bin/pavorel", "usr/bin/pavorel-tool",
    "usr/share/applications/pavorel.desktop", "usr/share/applications/pavorel-settings.desktop",
    "usr/share/xsessions/pavorel-kiosk.desktop", "usr/libexec/pavorel/kiosk-session",
    "usr/lib/systemd/user/pavorel-kiosk.service",
    "usr/share/icons/hicolor/scalable/apps/pavorel.svg",
    *[f"usr/share/icons/hicolor/{s}x{s}/apps/pavorel.png" for s in (16, 22, 24, 32, 48, 64, 128, 256)],
    "usr/share/mime/packages/pavorel.xml",
    "usr/share/man/man1/pavorel.1.gz", "usr/share/man/man1/pavorel-tool.1.gz",
    "usr/share/doc/pavorel/copyright", "usr/share/doc/pavorel/changelog.gz",
    "usr/share/xscreensaver/config/pavorel.xml",
]

try:
    # Staging install.
    stage = os.path.join(work, "stage")
    done = run("cmake", "--install", BUILD, env=dict(os.environ, DESTDIR=stage))
    checks.check(done.returncode == 0, f"cmake --install into a staging folder ({done.stderr.strip()[-300:]})")
    missing = [p for p in EXPECTED if not os.path.isfile(os.path.join(stage, p))]
    checks.check(missing == [], f"the staging folder holds every installed file (missing: {missing})")
    checks.check(not os.path.exists(os.path.join(stage, "usr/bin/pavorel-sim")), "the simulator is not installed")
    for entry in glob.glob(os.path.join(stage, "usr/share/*/*.desktop")):
        done = run("desktop-file-validate", entry)
        checks.check(done.returncode == 0 and "error" not in done.stdout,
                     f"desktop-file-validate accepts {os.path.basename(entry)} {done.stdout.strip()}")
    settings = open(os.path.join(stage, "usr/share/applications/pavorel-settings.desktop")).read()
    checks.check("Name=Web page screen saver settings" in settings and "Exec=pavorel /c" in settings,
                 "the settings entry opens the configuration dialog under its name")
    size = run("identify", "-format", "%wx%h", os.path.join(stage, "usr/share/icons/hicolor/48x48/apps/pavorel.png"))
    checks.check(size.stdout == "48x48", f"the icon pictures have their sizes ({size.stdout})")
    man = run("man", "-l", os.path.join(stage, "usr/share/man/man1/pavorel.1.gz"),
              env=dict(os.environ, MANWIDTH="80"))
    checks.check(man.returncode == 0 and "XSCREENSAVER_WINDOW" in man.stdout, "pavorel(1) reads")

    # The Debian package.
    out = os.path.join(work, "deb")
    done = run("cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", out)
    debs = glob.glob(os.path.join(out, "pavorel_*.deb"))
    checks.check(done.returncode == 0 and len(debs) == 1, f"cpack -G DEB makes the package ({done.stdout.strip()[-300:]})")
    deb = debs[0]
    control = run("dpkg-deb", "-f", deb, "Depends", "Description").stdout
    checks.check("libqt6webenginecore6" in control and "libsqlite3-0" in control,
                 "its dependencies come from the shared libraries")
    lint = run("lintian", "--fail-on", "error", deb)
    checks.check(lint.returncode == 0, f"lintian reports no error ({lint.stdout.strip()})")
    symbols = run("sh", "-c", f"dpkg-deb -x '{deb}' '{work}/x' && file '{work}/x/usr/bin/pavorel'")
    checks.check("not stripped" not in symbols.stdout and "stripped" in symbols.stdout,
                 f"the programs are stripped ({symbols.stdout.strip()})")

    if os.geteuid() != 0:
        print("skip: installing the package needs root (CI runs as root)", flush=True)
    else:
        # --reinstall: a rerun on the same machine installs this build again.
        done = run("apt-get", "install", "-y", "--reinstall", "--no-install-recommends", deb,
                   env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
        checks.check(done.returncode == 0, f"apt-get install ./pavorel_*.deb ({done.stderr.strip()[-400:]})")
        version = run("/usr/bin/pavorel", "--version")
        checks.check(version.returncode == 0 and version.stdout.startswith("pavorel "),
                     f"the installed pavorel --version ({version.stdout.strip()})")
        cache = open("/usr/share/applications/mimeinfo.cache").read() if os.path.exists(
            "/usr/share/applications/mimeinfo.cache") else ""
        checks.check("application/x-pavorel-presentation=pavorel.desktop" in cache and
                     os.path.exists("/usr/share/mime/application/x-pavorel-presentation.xml"),
                     "a .pvx file opens in the program (MIME type and desktop database)")
        # The kiosk: the unit as the service manager reads it, and the session entry
        # starting that unit (never a second copy of the program).
        runtime = os.path.join(work, "runtime")
        os.makedirs(runtime, mode=0o700)
        verify = run("systemd-analyze", "verify", "--user", "/usr/lib/systemd/user/pavorel-kiosk.service",
                     env=dict(os.environ, XDG_RUNTIME_DIR=runtime))
        checks.check(verify.returncode == 0 and verify.stderr.strip() == "",
                     f"systemd-analyze verify accepts the kiosk unit ({verify.stderr.strip()})")
        unit = open("/usr/lib/systemd/user/pavorel-kiosk.service").read()
        checks.check(all(line in unit.splitlines() for line in
                         ("Type=notify", "Restart=on-failure", "ExecStart=/usr/bin/pavorel")) and
                     "WatchdogSec=" in unit, "the unit waits for READY=1, has a watchdog and restarts on failure")
        session = open("/usr/share/xsessions/pavorel-kiosk.desktop").read()
        exec_line = [line[5:] for line in session.splitlines() if line.startswith("Exec=")]
        fake = os.path.join(work, "fakebin")
        os.makedirs(fake)
        calls = os.path.join(work, "calls")
        for name in ("systemctl", "pavorel", "dbus-update-activation-environment", "xset"):
            with open(os.path.join(fake, name), "w") as f:
                f.write(f"#!/bin/sh\necho \"{name} $*\" >> '{calls}'\n")
            os.chmod(os.path.join(fake, name), 0o755)
        done = run(*exec_line, env=dict(os.environ, PATH=fake + ":/usr/bin:/bin"))
        said = open(calls).read().splitlines() if os.path.exists(calls) else []
        checks.check(done.returncode == 0 and "systemctl --user import-environment DISPLAY XAUTHORITY" in said and
                     said[-1] == "systemctl --user start --wait pavorel-kiosk.service" and
                     not any(line.startswith("pavorel") for line in said),
                     f"the kiosk session hands the display over and starts the unit ({said})")

        # A short run of the installed program.
        harness.PROGRAM = "/usr/bin/pavorel"
        server = PageServer({"/red.html": (solid_page("#d01010", "red"), 0)})
        program = harness.Program("installed")
        try:
            program.start(program.write("show.pvx", presentation([(server.url("/red.html"), 30)])))
            checks.check(wait_for(lambda: Screen().is_solid(hex_rgb("#d01010")), 30),
                         "the installed program plays the page full screen")
            Screen("package-installed-run")
            program.process.terminate()
            checks.check(program.wait_end(5) == 0, "and ends on SIGTERM")
        finally:
            program.cleanup()
            server.close()
            # The machine is left as it was found.
            run("apt-get", "remove", "-y", "pavorel", env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
finally:
    shutil.rmtree(work, ignore_errors=True)
checks.finish()

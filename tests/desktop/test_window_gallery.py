"""Every window of the program at 1x and 2x, in the light palette and in a dark one chosen
through the desktop's Qt theme (qt6ct with its "darker" colour scheme), on screens of
1024 x 768 and 3840 x 2160: window_gallery photographs each window into the artefacts
folder (windows/SCREEN-SCALE-PALETTE/) and reports any control whose text is cut off and
any window that is not inside the screen. The dark pictures must be dark."""

import os
import subprocess
import tempfile

from harness import ARTEFACTS, Checks

GALLERY = os.environ.get("PAVOREL_WINDOW_GALLERY", "window_gallery")
DARK_SCHEME = "/usr/share/qt6ct/colors/darker.conf"

checks = Checks("window-gallery")


class PrivateDisplay:
    """An Xvfb of its own size, so that the screen sizes do not depend on the shared one."""

    def __init__(self, width, height):
        read, write = os.pipe()
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
                                         "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.display = ":" + f.readline().strip()

    def stop(self):
        self.process.terminate()
        self.process.wait()


def dark_theme(home):
    """A qt6ct configuration with a dark colour scheme, as a desktop would have it."""
    folder = os.path.join(home, "qt6ct")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "qt6ct.conf"), "w") as f:
        f.write(f"[Appearance]\ncolor_scheme_path={DARK_SCHEME}\ncustom_palette=true\nstyle=Fusion\n")
    return {"QT_QPA_PLATFORMTHEME": "qt6ct", "XDG_CONFIG_HOME": home}


def mean_brightness(png):
    out = subprocess.run(["convert", png, "-colorspace", "Gray", "-format", "%[fx:mean]", "info:"],
                         capture_output=True, text=True).stdout
    return float(out or "nan")


def gallery(display, scale, palette, screen):
    name = f"{screen}-{scale}x-{palette}"
    folder = os.path.join(ARTEFACTS, "windows", name)
    env = dict(os.environ, DISPLAY=display, QT_SCALE_FACTOR=str(scale),
               QT_LOGGING_RULES="qt.webenginecontext.info=false")
    env.pop("QT_QPA_PLATFORMTHEME", None)
    home = tempfile.mkdtemp(prefix="pavorel-gallery-")
    if palette == "dark":
        env.update(dark_theme(home))
    done = subprocess.run([GALLERY, folder], env=env, capture_output=True, text=True, timeout=120)
    for line in done.stdout.splitlines():
        if line.startswith("FAULT"):
            print(f"   {name}: {line}")
    checks.check(done.returncode == 0, f"{name}: every text whole and every window on the screen")
    pictures = sorted(p for p in os.listdir(folder) if p.endswith(".png")) if os.path.isdir(folder) else []
    checks.check(len([p for p in pictures if p.startswith("config-")]) == 8 and "props-page.png" in pictures
                 and "toolbar-run.png" in pictures and "help-tip.png" in pictures,
                 f"{name}: a picture of every window ({len(pictures)})")
    if "config-1-general.png" in pictures:
        brightness = mean_brightness(os.path.join(folder, "config-1-general.png"))
        wanted = brightness < 0.35 if palette == "dark" else brightness > 0.65
        checks.check(wanted, f"{name}: the dialog is drawn in the {palette} palette (mean grey {brightness:.2f})")


checks.check(os.path.exists(DARK_SCHEME), "qt6ct and its colour schemes are installed")
for (width, height), runs in (((1024, 768), [(1, "light"), (1, "dark")]),
                              ((3840, 2160), [(1, "light"), (2, "light"), (2, "dark")])):
    display = PrivateDisplay(width, height)
    try:
        for scale, palette in runs:
            gallery(display.display, scale, palette, f"{width}x{height}")
    finally:
        display.stop()
checks.finish()

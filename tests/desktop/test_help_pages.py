"""The built-in help as a person sees it: the program started as the screen saver plays the
default presentation made of its help pages, first the intro page (black, with the banner
and the monitor), then the product page; F1 (on the large screen) or the tool bar's Help button
(on the small one) shows the documentation page, and Escape or the navigation bar's Quit button
ends the program. The help folder is there while the program
runs and gone, with the unchanged default presentation, when it ends. Screenshots at
1280 x 1024 on the test display and at 800 x 600 on a display of the test's own."""

import os
import re
import subprocess
import sys

from harness import ARTEFACTS, Checks, Program, Screen, close, hex_rgb, holds, screen_settled, wait_for, xdotool

BLACK, PAGE, BAND = (0, 0, 0), hex_rgb("#f4f6fa"), hex_rgb("#1f4fd8")
checks = Checks("help-pages")

# Every page and picture the program carries, from the list it is built with.
RESOURCE_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "help",
                             "help_resource_list.cpp")
with open(RESOURCE_LIST, encoding="utf-8") as listing:
    HELP_FILES = sorted(re.findall(r'(?:Page|Image)\(\d+, "([^"]+)"\)', listing.read()))


def intro_on_show(s):
    """Black at the edges, and the monitor's bright page in the middle."""
    w, h = s.width, s.height
    edges = [s.pixel(int(w * 0.03), int(h * 0.5)), s.pixel(int(w * 0.5), int(h * 0.97)),
             s.pixel(int(w * 0.03), int(h * 0.03))]
    middle = s.pixel(int(w * 0.5), int(h * 0.55))
    return all(close(p, BLACK, 20) for p in edges) and sum(middle) > 500


def help_page_on_show(s):
    """A help topic page: the page colour on the right, the blue band at the left edge."""
    w, h = s.width, s.height
    return close(s.pixel(int(w * 0.85), int(h * 0.95)), PAGE, 16) and s.pixel(4, h // 2)[2] > 180 \
        and s.pixel(4, h // 2)[0] < 120


def differs(a, b):
    """Two screens whose pages differ (at least 2 % of the pixels changed)."""
    step = 7
    changed = sum(1 for i in range(0, len(a.raw) - 2, 3 * step) if a.raw[i:i + 3] != b.raw[i:i + 3])
    return changed > 0.02 * len(a.raw) / (3 * step)


def click_button(s, index, count):
    """Clicks button index of the tool bar of count buttons at the top right corner."""
    caption, frame, button = 17, 2, 24
    x = s.width - frame - (count - index) * button + button // 2
    xdotool("mousemove", str(x), str(caption + button // 2), "click", "1")


def run(size, keys):
    """keys: F1 and Escape instead of the Help and Quit buttons."""
    program = Program(f"help-{size}")
    runtime = os.path.join(program.work, "runtime")
    os.makedirs(runtime, mode=0o700)
    program.env["XDG_RUNTIME_DIR"] = runtime
    help_folder = os.path.join(runtime, "pavorel", "Pavix")
    try:
        program.start("/s")
        checks.check(wait_for(lambda: intro_on_show(Screen()), 20), f"{size}: the intro page is on show")
        Screen(f"help-intro-{size}")
        files = sorted(os.listdir(help_folder)) if os.path.isdir(help_folder) else []
        checks.check(files == HELP_FILES and len(files) > 70,
                     f"{size}: the help folder holds the {len(HELP_FILES)} pages and pictures "
                     f"(missing {sorted(set(HELP_FILES) - set(files))}, "
                     f"unknown {sorted(set(files) - set(HELP_FILES))})")
        # The product page follows for its display time (10 s); F1 replaces it at once.
        checks.check(wait_for(lambda: help_page_on_show(Screen()), 10), f"{size}: the product page follows")
        wait_for(screen_settled, 3)  # its pictures painted
        product = Screen(f"help-product-{size}")
        if keys:
            xdotool("key", "F1")
        else:
            click_button(product, 7, 8)  # Help
        how = "F1" if keys else "the Help button"
        shown = wait_for(lambda: (lambda s: s if help_page_on_show(s) and differs(s, product) else None)(Screen()), 5)
        checks.check(bool(shown), f"{size}: {how} shows the documentation page")
        documentation = Screen(f"help-documentation-{size}")
        # Help is navigation mode: the pages no longer change (the product page showed 10 s).
        checks.check(holds(lambda: not differs(Screen(), documentation), 12, step=0.5),
                     f"{size}: the documentation page stays on show")
        if keys:
            xdotool("key", "Escape")
        else:
            click_button(documentation, 6, 9)  # Quit, on the navigation bar
        how = "Escape" if keys else "the Quit button"
        checks.check(program.wait_end(20) is not None, f"{size}: {how} ends the program")
        checks.check(not os.path.exists(help_folder), f"{size}: the help folder is removed at the end")
        leftovers = [os.path.join(d, n) for d, _, names in os.walk(program.work) for n in names
                     if n.lower().endswith(".pvx")]
        checks.check(not leftovers, f"{size}: the unchanged default presentation is deleted ({leftovers})")
    finally:
        program.cleanup()


run("1280x1024", keys=True)

# The same on a small screen of our own.
display = None
for n in range(170, 200):
    if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
        display = n
        break
xvfb = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset"],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    wait_for(lambda: os.path.exists(f"/tmp/.X11-unix/X{display}"), 5)
    os.environ["DISPLAY"] = f":{display}"
    import harness
    harness._SIZE = None
    run("800x600", keys=False)
finally:
    xvfb.terminate()
    xvfb.wait()
checks.finish()

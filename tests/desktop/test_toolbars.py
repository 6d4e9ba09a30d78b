"""Both tool bars of the running program, used as a person uses them, with and without a
window manager: the screen-saver bar at the top right while the presentation plays, its
help tips under the pointer, Next and Navigation; the navigation bar's Back, Forward and
Reload on the page on show, an address typed into its box, an excluded address refused;
and a kiosk whose Quit buttons are hidden, which Escape and Alt+F4 do not end."""

import os
import subprocess
import time

from harness import (ARTEFACTS, Checks, PageServer, Program, Screen, WindowManager, close, focused_window, hex_rgb, holds,
                     presentation, solid_page, wait_for, xdotool)

RED, GREEN, BLUE, YELLOW = "#d01010", "#10c010", "#1010d0", "#e0e000"
FACE = 24  # pixels of a built-in button face
ADDRESS_BOX = 25  # 375 twips at 15 twips a pixel
RUN_NEXT, RUN_NAVIGATION = 3, 6
NAV_BACK, NAV_FORWARD, NAV_RELOAD = 0, 1, 3


class Bar:
    """A tool bar window on the screen, found by its caption, with where its buttons are."""

    def __init__(self, window, x, y, width, height, address_box):
        self.window, self.x, self.y, self.width, self.height = window, x, y, width, height
        self.address_box = address_box
        self.buttons = 0
        self.frame = 0

    def fit(self, buttons):
        """The number of visible buttons fixes the frame: the buttons sit edge to edge."""
        self.buttons = buttons
        self.frame = (self.width - buttons * FACE) // 2
        return self

    def row_top(self):
        below = self.frame + (ADDRESS_BOX if self.address_box else 0)
        return self.y + self.height - below - FACE

    def button(self, index):
        """The middle of a button, on the screen."""
        return self.x + self.frame + index * FACE + FACE // 2, self.row_top() + FACE // 2

    def address(self):
        return self.x + self.width // 2, self.row_top() + FACE + ADDRESS_BOX // 2

    def crop(self, screen_png, name):
        out = os.path.join(ARTEFACTS, f"{name}.png")
        subprocess.run(["convert", screen_png, "-crop", f"{self.width}x{self.height}+{self.x}+{self.y}", "+repage",
                        out], check=True)
        return out


def shown_bars():
    """The program's visible windows captioned as the bars are, as (id, x, y, w, h)."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Pavix$"], capture_output=True,
                           text=True).stdout.split()
    bars = []
    for window in found:
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True,
                                  text=True).stdout
        values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
        if all(key in values for key in ("X", "Y", "WIDTH", "HEIGHT")):  # else it went meanwhile
            bars.append((window, int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])))
    return bars


def one_bar(address_box):
    bars = shown_bars()
    return Bar(*bars[0], address_box=address_box) if len(bars) == 1 else None


def click(point):
    xdotool("mousemove", "--sync", str(point[0]), str(point[1]))
    xdotool("click", "1")


def page(screen):
    for colour in (RED, GREEN, BLUE, YELLOW):
        if screen.is_solid(hex_rgb(colour)):
            return colour
    return None


def shows(colour, timeout):
    return wait_for(lambda: page(Screen()) == colour, timeout, step=0.05)


def seconds_until(predicate, timeout):
    start = time.monotonic()
    return time.monotonic() - start if wait_for(predicate, timeout, step=0.02) else None


PAGES = {
    "/1.html": (solid_page(RED, "one"), 0),
    "/2.html": (solid_page(GREEN, "two"), 0),
    "/3.html": (solid_page(BLUE, "three"), 0),
    "/private/4.html": (solid_page(YELLOW, "four"), 0),
}


def at_top_right(checks, label, bar, what, shot, artefact):
    """Checks the bar's corner on a screenshot kept as shot, and keeps the bar alone."""
    s = Screen(f"{label}-{shot}")
    checks.check(bar.x + bar.width == s.width and bar.y == 0,
                 f"{label}: the {what} sits at the top right ({bar.x},{bar.y} {bar.width}x{bar.height})")
    bar.crop(os.path.join(ARTEFACTS, f"{label}-{shot}.png"), f"{label}-{artefact}")
    return s


def screen_saver_bar(checks, label, server, program):
    """The screen-saver bar while page 1 plays: place, help tip, Next, Navigation."""
    checks.check(shows(RED, 20), f"{label}: page 1 plays")
    run = wait_for(lambda: one_bar(address_box=False), 5)
    checks.check(run is not None, f"{label}: one tool bar is shown while the presentation plays")
    if run is None:
        return False
    s = at_top_right(checks, label, run.fit(8), "screen-saver bar", "playing", "toolrun")
    # Play's black triangle and Config's dark red disc on grey faces.
    px, py = run.button(0)
    checks.check(close(s.pixel(px - 1, py), (0, 0, 0), 40), f"{label}: Play shows its black triangle")
    checks.check(not close(s.pixel(px - 9, py - 9), hex_rgb(RED), 40), f"{label}: the face is not the page")
    cx, cy = run.button(5)
    config = s.pixel(cx, cy)
    checks.check(config[0] > 100 and config[1] < 60 and config[2] < 60, f"{label}: Config's disc is dark red {config}")

    # The help tip: below the pointer, 2 pixels left of it, in light tooltip colours.
    nx, ny = run.button(RUN_NEXT)
    below = (nx + 6, ny + 18 + 6)
    checks.check(close(s.pixel(*below), hex_rgb(RED)), f"{label}: no tip before the pointer comes")
    xdotool("mousemove", str(nx), str(ny))
    tip_shown = wait_for(lambda: not close(Screen().pixel(*below), hex_rgb(RED), 40), 2, step=0.05)
    s = Screen(f"{label}-helptip")
    checks.check(tip_shown, f"{label}: hovering Next shows its help tip below the pointer")
    inside = s.pixel(*below)
    checks.check(min(inside) > 180, f"{label}: the tip has a light background {inside}")
    checks.check(close(s.pixel(nx, ny + 17), hex_rgb(RED), 40) and not close(s.pixel(nx, ny + 18), hex_rgb(RED), 40),
                 f"{label}: the tip's top edge is 18 pixels below the pointer")
    checks.check(close(s.pixel(nx - 3, ny + 24), hex_rgb(RED), 40) and not close(s.pixel(nx - 2, ny + 24), hex_rgb(RED), 40),
                 f"{label}: the tip's left edge is 2 pixels left of the pointer")
    subprocess.run(["convert", os.path.join(ARTEFACTS, f"{label}-helptip.png"), "-crop",
                    f"{run.width + 40}x{run.height + 50}+{run.x - 40}+0", "+repage",
                    os.path.join(ARTEFACTS, f"{label}-helptip-bar.png")], check=True)
    # Straight off the bar onto the page: no move event reaches the bar, the timer hides it.
    xdotool("mousemove", str(nx), "600")
    gone = seconds_until(lambda: close(Screen().pixel(*below), hex_rgb(RED)), 2)
    checks.check(gone is not None and gone < 0.5, f"{label}: leaving the bar hides the tip within one tick ({gone})")

    # Next: page 2 at once, although page 1 has 30 seconds.
    click(run.button(RUN_NEXT))
    took = seconds_until(lambda: page(Screen()) == GREEN, 5)
    checks.check(took is not None and took < 1.5, f"{label}: Next shows page 2 at once ({took})")

    # Navigation: the screen-saver bar gives way to the navigation bar.
    click(run.button(RUN_NAVIGATION))
    nav = wait_for(lambda: (lambda b: b if b and b.height > run.height else None)(one_bar(address_box=True)), 5)
    checks.check(nav is not None, f"{label}: Navigation hides the screen-saver bar and shows the navigation bar")
    if nav is None:
        return False
    at_top_right(checks, label, nav.fit(9), "navigation bar", "navigation", "toolnav")
    # The bars' borders differ (the navigation bar is sizable); their client areas do not.
    checks.check(nav.height - 2 * nav.frame == run.height - 2 * run.frame + ADDRESS_BOX,
                 f"{label}: the address box adds its height to the bar")
    return navigation_bar(checks, label, server, nav)


def type_address(nav, text):
    click(nav.address())
    wait_for(lambda: focused_window() == nav.window, 3)
    xdotool("key", "ctrl+a")
    xdotool("type", "--delay", "5", text)
    xdotool("key", "Return")


def navigation_bar(checks, label, server, nav):
    checks.check(page(Screen()) == GREEN, f"{label}: navigation mode starts on the page on show")
    s = Screen()
    field = s.pixel(nav.x + 6, nav.address()[1])
    checks.check(min(field) > 200, f"{label}: the address box is a white field under the buttons {field}")
    type_address(nav, server.url("/3.html"))
    checks.check(shows(BLUE, 10), f"{label}: an address typed into the box and Enter loads it")
    Screen(f"{label}-typed")
    nav.crop(os.path.join(ARTEFACTS, f"{label}-typed.png"), f"{label}-toolnav-typed")

    click(nav.button(NAV_BACK))
    checks.check(shows(GREEN, 10), f"{label}: Back shows the page before")
    click(nav.button(NAV_FORWARD))
    checks.check(shows(BLUE, 10), f"{label}: Forward shows the typed page again")
    before = server.requests.count("/3.html")
    click(nav.button(NAV_RELOAD))
    reloaded = wait_for(lambda: server.requests.count("/3.html") > before, 10)
    checks.check(reloaded and shows(BLUE, 5), f"{label}: Reload loads the page on show again")

    type_address(nav, server.url("/private/4.html"))
    checks.check(holds(lambda: page(Screen()) == BLUE, 2.0),
                 f"{label}: an excluded address is refused and the page stays")
    refused = Screen(f"{label}-refused")
    checks.check("/private/4.html" not in server.requests, f"{label}: the excluded address was never requested")
    # A notice at the bottom of the screen says so for a few seconds, then goes.
    notice_at = (refused.width // 2, refused.height - refused.height // 12 - 12)
    checks.check(not close(refused.pixel(*notice_at), hex_rgb(BLUE)), f"{label}: a notice tells that the address was refused")
    checks.check(wait_for(lambda: close(Screen().pixel(*notice_at), hex_rgb(BLUE)), 6),
                 f"{label}: the notice goes after a few seconds")
    return True


def bars_in_use(checks, label, window_manager):
    server = PageServer(PAGES)
    program = Program(f"toolbars-{label}", settings={"OnMouseMove": 0})
    wm = WindowManager() if window_manager else None
    try:
        path = program.write("bars.pvx", presentation(
            [(server.url("/1.html"), 30), (server.url("/2.html"), 30)], excludes=[server.url("/private/")]))
        program.start(path)
        screen_saver_bar(checks, label, server, program)
        checks.check(program.running(), f"{label}: the program runs on")
    finally:
        program.cleanup()
        server.close()
        if wm:
            wm.stop()


def hidden_quit(checks, label, window_manager):
    """With both Quit buttons hidden the keys that end the program do nothing (F1 then
    shows that keys do reach it); with a Quit button shown the same Alt+F4 ends it."""
    server = PageServer({"/1.html": (solid_page(RED, "one"), 0)})
    wm = WindowManager() if window_manager else None
    try:
        for quit_shown in (False, True):
            program = Program(f"kiosk-{label}")
            try:
                text = presentation([(server.url("/1.html"), 30)])
                if not quit_shown:
                    text += "[ToolRunQuit]\r\nVisible=No\r\n[ToolNavQuit]\r\nVisible=No\r\n"
                program.start(program.write("kiosk.pvx", text))
                checks.check(shows(RED, 20), f"{label}: the kiosk shows its page")
                # A person comes to the screen: the pointer rests on the page (moving it does
                # nothing in this presentation).
                xdotool("mousemove", "--sync", "400", "500")
                if quit_shown:
                    xdotool("key", "alt+F4")
                    checks.check(program.wait_end(10) is not None, f"{label}: with a Quit button Alt+F4 ends it")
                    continue
                run = wait_for(lambda: one_bar(address_box=False), 5)
                checks.check(run is not None and run.fit(7).width == 7 * FACE + 2 * run.frame,
                             f"{label}: the screen-saver bar has seven buttons")
                if run:
                    Screen(f"{label}-kiosk")
                    run.crop(os.path.join(ARTEFACTS, f"{label}-kiosk.png"), f"{label}-toolrun-kiosk")
                xdotool("key", "Escape")
                checks.check(holds(program.running, 1.0), f"{label}: Escape leaves the kiosk running")
                xdotool("key", "alt+F4")
                checks.check(holds(lambda: program.running() and page(Screen()) == RED, 1.0),
                             f"{label}: Alt+F4 leaves the kiosk running and on show")
                # The keys did reach the program: F1 still opens the help.
                xdotool("key", "F1")
                checks.check(wait_for(lambda: not Screen().is_solid(hex_rgb(RED)), 10),
                             f"{label}: F1 in the kiosk shows the help page")
                Screen(f"{label}-kiosk-help")
            finally:
                program.cleanup()
    finally:
        server.close()
        if wm:
            wm.stop()


checks = Checks("toolbars")
for label, window_manager in (("plain", False), ("openbox", True)):
    bars_in_use(checks, label, window_manager)
    hidden_quit(checks, label, window_manager)
checks.finish()

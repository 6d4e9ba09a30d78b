"""The program's dialogs as X sees them: where the configuration and properties dialogs have
their controls, and which window is above which and has the focus, read with xprop,
xwininfo and xdotool (the window manager's lists when one runs, the server's own stacking
and focus when none does)."""

import subprocess
import time

import harness
from harness import Screen, grab, holds, screen_settled, wait_for, xdotool

TWIPS = 15  # per pixel on the test display

# Positions of the dialogs' controls, in twips inside their client areas.
PANEL = (120, 480)
FRAME = (PANEL[0] + 120, PANEL[1] + 60)
UP, DOWN, INSERT, DELETE, GRAB = 0, 1, 2, 3, 4
LIST = (FRAME[0] + 120, FRAME[1] + 300, 6615, 2400)
# The properties dialog as a page's: 1440 taller than in the other modes, for the rows of the
# page's showing times.
CONFIG_CLIENT, PROPS_CLIENT = (7335, 4740), (7440, 2505 + 1440)
CONFIG_OK = (5160, 4290, 975, 375)
CONFIG_CANCEL = (6240, 4290, 975, 375)
PROPS_URL = (60 + 1080, 60 + 360, 4815, 315)
PROPS_OK = (5040, 2025 + 1440, 1095, 375)
EMAIL_BOX = (FRAME[0] + 240, FRAME[1] + 2415, 6375, 315)  # on the About tab


def tab(i):
    return (795 * i - 675, 210, 795, 315)


def list_button(place):
    return (FRAME[0] + 120 + 960 * place, FRAME[1] + 2790, 855, 375)


def list_line(line, height_px=14):
    left, top, width, _ = LIST
    return (left, top + 2 * TWIPS + line * height_px * TWIPS, width, height_px * TWIPS)


def run(*command):
    return subprocess.run(command, capture_output=True, text=True).stdout


def geometry(wid):
    """(x, y, width, height) of a window on the screen."""
    values = dict(line.split("=", 1) for line in run("xdotool", "getwindowgeometry", "--shell", str(wid)).split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def window_of(name_pattern, timeout=10):
    """The id and geometry of a visible window whose title matches."""
    def find():
        for wid in run("xdotool", "search", "--onlyvisible", "--name", name_pattern).split():
            place = geometry(wid)
            if place[2] > 50:
                return int(wid), place
        return None
    return wait_for(find, timeout)


def title(wid):
    out = run("xprop", "-id", str(wid), "WM_NAME")
    return out.split("=", 1)[1].strip().strip('"') if "=" in out else ""


def window_ids(text):
    return [int(w, 16) for w in text.replace(",", " ").split() if w.startswith("0x")]


def transient_for(wid):
    ids = window_ids(run("xprop", "-id", str(wid), "WM_TRANSIENT_FOR").split("#")[-1])
    return ids[0] if ids else None


def net_wm_state(wid):
    return run("xprop", "-id", str(wid), "_NET_WM_STATE")


def client_window(wid):
    """The program's own window for an id that may be one of its children (a focus)."""
    for _ in range(10):
        if title(wid) or not wid:
            return wid
        tree = run("xwininfo", "-id", str(wid), "-children")
        parent = [line for line in tree.splitlines() if "Parent window id:" in line]
        wid = window_ids(parent[0].split(":", 1)[1])[0] if parent else 0
    return wid


class Desktop:
    """Stacking and focus of the top-level windows, with or without a window manager."""

    def __init__(self, managed):
        self.managed = managed

    def stack(self):
        """The program's visible windows from the bottom up."""
        if self.managed:
            return window_ids(run("xprop", "-root", "_NET_CLIENT_LIST_STACKING").split("#")[-1])
        # Without a manager the windows are the root's children, which xwininfo lists top first.
        tree = run("xwininfo", "-root", "-children")
        mapped = []
        children = window_ids("\n".join(line.split()[0] for line in tree.splitlines() if line.strip().startswith("0x")))
        for wid in reversed(children):
            state = run("xwininfo", "-id", str(wid))
            if "IsViewable" in state and title(wid):
                mapped.append(wid)
        return mapped

    def active(self):
        if self.managed:
            ids = window_ids(run("xprop", "-root", "_NET_ACTIVE_WINDOW").split("#")[-1])
            return ids[0] if ids else 0
        out = run("xdotool", "getwindowfocus").strip()
        return client_window(int(out)) if out.isdigit() else 0

    def above(self, upper, lower):
        order = self.stack()
        return upper in order and lower in order and order.index(upper) > order.index(lower)


class Dialog:
    """A dialog window whose controls are found from their model positions in twips."""

    SIDE = 3  # pixels of the frame the program draws on each side of a dialog
    # The toolkit takes a second click on the same spot within this time for a double click.
    DOUBLE_CLICK = 0.5

    def __init__(self, found, client_twips):
        self.wid, place = found
        self.last_click = (None, 0.0)
        # A dialog grows in steps once it is filled, and nothing tells when it is done: its
        # size is read once it has stayed the same for a moment.
        def settled():
            nonlocal place
            place = geometry(self.wid)
            return holds(lambda: geometry(self.wid) == place, 0.3)
        wait_for(settled, 5, step=0)
        self.x, self.y, self.width, self.height = place
        # A dialog grows in proportion until its text fits the desktop's type: its client
        # area tells by how much. Above the client area are the caption and the menu bar.
        self.side = self.SIDE
        self.zoom = (self.width - 2 * self.side) / (client_twips[0] / TWIPS)
        self.top = self.height - round(client_twips[1] / TWIPS * self.zoom) - self.side

    def click(self, left, top, width, height):
        """Clicks a control, then waits until what the click drew has reached the screen."""
        x = self.x + self.side + round((left + width / 2) / TWIPS * self.zoom)
        y = self.y + self.top + round((top + height / 2) / TWIPS * self.zoom)
        spot, at = self.last_click
        if spot == (x, y):  # a person's second click, not a double click
            time.sleep(max(0.0, at + self.DOUBLE_CLICK - time.monotonic()))
        xdotool("mousemove", str(x), str(y), "click", "1")
        self.last_click = ((x, y), time.monotonic())
        wait_for(screen_settled, 5, step=0)

    def click_close_box(self):
        """The box at the right end of the small caption the program draws."""
        x, y = self.x + self.width - self.side - 9, self.y + self.side + 7
        xdotool("mousemove", str(x), str(y), "click", "1")

    def keep(self, name):
        """A picture of the dialog as it is on the screen, cut out of the whole screen."""
        Screen(name)
        png = f"{harness.ARTEFACTS}/{name}.png"
        grab(["convert", png, "-crop", f"{self.width}x{self.height}+{self.x}+{self.y}", "+repage", png])

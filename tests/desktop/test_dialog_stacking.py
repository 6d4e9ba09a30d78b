"""Every dialog above the show and keeping the keyboard, under openbox and with no window
manager at all: the configuration dialog opened from the tool bar, and from it the
properties dialog, the open and save file dialogs and a message box. Each is the active
window (the focus without a manager), above the window it was opened from, transient for it,
on the screen and clear of its opener's caption; Escape closes just that dialog and never
reaches the show. Cancel drops the edits made in the dialogs, OK keeps them."""

import re

from dialog_windows import (CONFIG_CLIENT, CONFIG_OK, EMAIL_BOX, INSERT, PROPS_CLIENT, PROPS_URL, Desktop, Dialog,
                            geometry, list_button, net_wm_state, tab, title, transient_for, window_of)
from harness import (Checks, PageServer, Program, Screen, WindowManager, hex_rgb, presentation, screen_size,
                     solid_page, wait_for, xdotool)

PURPLE, GREEN = "#8010a0", "#10c010"
CAPTION, FRAME, FACE = 17, 2, 24  # the screen-saver bar at the top right
RUN_CONFIG = 5

checks = Checks("dialog-stacking")
server = PageServer({"/purple.html": (solid_page(PURPLE, "purple"), 0),
                     "/green.html": (solid_page(GREEN, "green"), 0)})


def pages_in(path):
    return re.findall(r"^\[Page\d+\]\r?\nURL=(.*?)\r?$", open(path, newline="").read(), re.M)


def inside_screen(place):
    x, y, w, h = place
    sw, sh = screen_size()
    return x >= 0 and y >= 0 and x + w <= sw and y + h <= sh


def new_window(desktop, before, timeout=8):
    """A window of the program that was not on show before."""
    def find():
        fresh = [w for w in desktop.stack() if w not in before and geometry(w)[2] > 50]
        return fresh[-1] if fresh else None
    return wait_for(find, timeout)


def check_on_top(desktop, wid, opener, what, modal):
    checks.check(wait_for(lambda: desktop.active() == wid, 5), f"{what}: it has the keyboard")
    checks.check(desktop.above(wid, opener), f"{what}: it is above the window it was opened from")
    checks.check(transient_for(wid) == opener, f"{what}: it belongs to that window (transient for it)")
    if desktop.managed and modal:
        checks.check("_NET_WM_STATE_MODAL" in net_wm_state(wid), f"{what}: the window manager knows it is modal")
    place = geometry(wid)
    checks.check(inside_screen(place), f"{what}: it lies inside the screen {place}")
    ox, oy, ow, _ = geometry(opener)
    checks.check(place[1] >= oy + CAPTION or place[0] >= ox + ow or place[0] + place[2] <= ox,
                 f"{what}: it leaves its opener's caption free ({place} under {ox},{oy})")


def escape_closes(desktop, wid, config, what):
    xdotool("key", "Escape")
    checks.check(wait_for(lambda: wid not in desktop.stack(), 5), f"{what}: Escape closes it")
    checks.check(wait_for(lambda: desktop.active() == config, 5), f"{what}: the configuration dialog has the keyboard again")


def open_config(desktop, program, main):
    sw, _ = screen_size()
    xdotool("mousemove", str(sw - FRAME - (8 - RUN_CONFIG) * FACE + FACE // 2), str(CAPTION + FACE // 2), "click", "1")
    found = window_of("^Pavorel - ", 10)
    checks.check(bool(found), "the Config button opens the configuration dialog")
    if not found:
        return None
    config = found[0]
    check_on_top(desktop, config, main, "configuration dialog", modal=False)
    x, y, w, h = found[1]
    sw, sh = screen_size()
    checks.check(abs(x + w / 2 - sw / 2) <= 2 and abs(y + h / 2 - sh / 2) <= 2,
                 f"the configuration dialog is centred on the screen ({found[1]})")
    bar = window_of("^Pavix$", 2)
    checks.check(bool(bar) and desktop.above(bar[0], main), "the tool bar stays above the show")
    return Dialog(found, CONFIG_CLIENT)


def add_page(desktop, dialog, address, how):
    """Insert on the Pages tab, an address typed into the properties dialog, closed by how."""
    dialog.click(*tab(2))
    before = desktop.stack()
    dialog.click(*list_button(INSERT))
    props = new_window(desktop, before)
    checks.check(props is not None and title(props) == "Properties", f"Insert opens the properties dialog ({how})")
    if props is None:
        return
    check_on_top(desktop, props, dialog.wid, f"properties dialog ({how})", modal=True)
    Dialog((props, geometry(props)), PROPS_CLIENT).click(*PROPS_URL)
    xdotool("type", "--delay", "10", address)
    if how == "Escape":
        escape_closes(desktop, props, dialog.wid, "properties dialog")
    else:
        xdotool("key", "Return")
        checks.check(wait_for(lambda: props not in desktop.stack(), 5), "Enter closes the properties dialog with OK")


def each_other_dialog(desktop, dialog):
    """The file dialogs and a message box, each opened and closed with Escape."""
    openers = [("open file dialog", ["ctrl+o"]),
               ("save as file dialog", ["alt+f", "a"])]
    for what, keys in openers:
        before = desktop.stack()
        # The program takes the keys in the order they come: the menu that the first opens
        # is up before the second is handled.
        xdotool("key", *keys)
        wid = new_window(desktop, before)
        checks.check(wid is not None, f"{what}: it opens")
        if wid is None:
            continue
        check_on_top(desktop, wid, dialog.wid, what, modal=True)
        escape_closes(desktop, wid, dialog.wid, what)
    # OK with an address that is not one shows a message box over the dialog.
    dialog.click(*tab(8))
    dialog.click(*EMAIL_BOX)
    xdotool("key", "ctrl+a")
    xdotool("type", "not-an-address")
    Screen("dialog-stacking-wrong-address")
    before = desktop.stack()
    dialog.click(*CONFIG_OK)
    box = new_window(desktop, before)
    checks.check(box is not None and title(box) == "Error", "a wrong e-mail address shows the message box")
    if box is not None:
        check_on_top(desktop, box, dialog.wid, "message box", modal=True)
        escape_closes(desktop, box, dialog.wid, "message box")


def close_with_escape(desktop, program, dialog, main, name, when):
    dialog.click(*tab(1))  # a click on a tab takes nothing: the dialog keeps the keyboard
    xdotool("key", "Escape")
    checks.check(wait_for(lambda: dialog.wid not in desktop.stack(), 5), f"{name}: Escape closes the configuration dialog {when}")
    # An Escape that reached the show would have ended it before its window got the keyboard back.
    checks.check(wait_for(lambda: desktop.active() == main, 5), f"{name}: the show has the keyboard again {when}")
    checks.check(program.running(), f"{name}: the show goes on {when}")


def session(managed):
    name = "openbox" if managed else "no-manager"
    wm = WindowManager() if managed else None
    desktop = Desktop(managed)
    program = Program(f"dialog-stacking-{name}", settings={"EMail": "person@example.org"})
    try:
        show = program.write("show.pvx", presentation([(server.url("/purple.html"), None)], default_time=5))
        program.set_setting("DefaultFile", show)
        program.start("/s")
        checks.check(wait_for(lambda: Screen().is_solid(hex_rgb(PURPLE)), 20), f"{name}: the show plays")
        main = window_of("^Pavorel$", 5)
        if not main:
            checks.check(False, f"{name}: the presentation window is found")
            return
        main = main[0]

        # The file dialogs and a message box, each closed with Escape; then the dialog itself.
        dialog = open_config(desktop, program, main)
        if dialog:
            each_other_dialog(desktop, dialog)
            close_with_escape(desktop, program, dialog, main, name, "after the other dialogs")

        # Cancel: a page added with OK in the properties dialog, one dropped with Escape,
        # then Escape cancels the configuration.
        dialog = open_config(desktop, program, main)
        if dialog:
            add_page(desktop, dialog, server.url("/green.html"), "OK")
            add_page(desktop, dialog, server.url("/dropped.html"), "Escape")
            Screen(f"dialog-stacking-{name}-before-cancel")
            close_with_escape(desktop, program, dialog, main, name, "after the properties dialog")
            checks.check(pages_in(show) == [server.url("/purple.html")], f"{name}: Cancel dropped the edits ({pages_in(show)})")

        # OK keeps the page added with the properties dialog's OK, and only that one.
        dialog = open_config(desktop, program, main)
        if dialog:
            add_page(desktop, dialog, server.url("/green.html"), "OK")
            dialog.click(*CONFIG_OK)
            checks.check(wait_for(lambda: dialog.wid not in desktop.stack(), 5), f"{name}: OK closes the configuration dialog")
            expected = [server.url("/green.html"), server.url("/purple.html")]
            checks.check(wait_for(lambda: pages_in(show) == expected, 5), f"{name}: OK kept the new page ({pages_in(show)})")
            checks.check(wait_for(lambda: Screen().is_solid(hex_rgb(GREEN)), 20), f"{name}: the new first page shows")
            checks.check(program.running(), f"{name}: the show goes on after OK")
    finally:
        program.cleanup()
        if wm:
            wm.stop()


try:
    session(managed=True)
    session(managed=False)
finally:
    server.close()
checks.finish()

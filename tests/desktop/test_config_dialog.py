"""The configuration dialog used as a person uses it, on the program started as the screen
saver: the tool bar's Config button opens it; a page is added with Insert and the
properties dialog, the displayed page is taken with Grab, entries are moved with Down, and
OK saves. The presentation file on disk then lists the new pages, and the new first page is
on the screen at once. A picture of every tab of the real dialog is kept. Started with /c,
the program ends when the dialog is closed."""

import re

from dialog_windows import (CONFIG_CANCEL, CONFIG_CLIENT, CONFIG_OK, DOWN, GRAB, INSERT, PROPS_CLIENT, PROPS_OK,
                            PROPS_URL, Dialog, list_button, list_line, tab, window_of)
from harness import (Checks, PageServer, Program, Screen, hex_rgb, presentation, screen_settled, solid_page, wait_for,
                     xdotool)

PURPLE, GREEN = "#8010a0", "#10c010"

checks = Checks("config-dialog")
server = PageServer({
    # The listed page moves on by itself: the displayed address is not the one in the list.
    "/start.html": ("<html><body><script>location.replace('/purple.html')</script></body></html>", 0),
    "/purple.html": (solid_page(PURPLE, "purple"), 0),
    "/green.html": (solid_page(GREEN, "green"), 0),
})


def pages_in(text):
    return re.findall(r"^\[Page\d+\]\r?\nURL=(.*?)\r?$", text, re.M)


program = Program("config-dialog")
try:
    show = program.write("show.pvx", presentation([(server.url("/start.html"), None)], default_time=5))
    program.set_setting("DefaultFile", show)
    program.start("/s")
    checks.check(wait_for(lambda: Screen().is_solid(hex_rgb(PURPLE)), 20), "the page moved on to by the listed one shows")

    # The screen-saver bar at the top right: Play, Pause, Previous, Next, Quit, Config, ...
    screen = Screen("config-before")
    caption, frame, button = 17, 2, 24
    xdotool("mousemove", str(screen.width - frame - (8 - 5) * button + button // 2), str(caption + button // 2),
            "click", "1")
    found = window_of("^Pavorel - ")
    checks.check(bool(found), "the Config button opens the dialog")
    if not found:
        raise SystemExit(checks.finish())
    dialog = Dialog(found, CONFIG_CLIENT)
    wait_for(screen_settled, 5)  # the dialog painted
    names = ["general", "pages", "include", "exclude", "tool-run", "tool-nav", "reboot", "about"]
    for i, name in enumerate(names, 1):
        dialog.click(*tab(i))
        dialog.keep(f"config-dialog-{i}-{name}")

    dialog.click(*tab(2))
    dialog.click(*list_line(0))
    dialog.click(*list_button(INSERT))
    props = window_of("^Page properties|^Properties", 5)
    checks.check(bool(props), "Insert opens the properties dialog")
    if props:
        props_dialog = Dialog(props, PROPS_CLIENT)
        props_dialog.keep("config-dialog-props-insert")
        props_dialog.click(*PROPS_URL)
        xdotool("type", "--delay", "20", server.url("/green.html"))
        props_dialog.click(*PROPS_OK)
        checks.check(wait_for(lambda: not window_of("^Page properties|^Properties", 0.1), 5),
                     "OK closes the properties dialog")
    dialog.click(*list_button(GRAB))
    dialog.click(*list_button(DOWN))
    dialog.click(*list_button(DOWN))
    dialog.keep("config-dialog-pages-edited")
    dialog.click(*CONFIG_OK)

    closed = wait_for(lambda: not window_of("^Pavorel - ", 0.1), 5)
    checks.check(closed, "OK closes the dialog")
    text = open(show, newline="").read()
    expected = [server.url("/green.html"), server.url("/start.html"), server.url("/purple.html")]
    checks.check(pages_in(text) == expected, f"the file lists the new page, the old one and the grabbed one ({pages_in(text)})")
    checks.check(wait_for(lambda: Screen().is_solid(hex_rgb(GREEN)), 20), "the new first page is on the screen")
    Screen("config-after")
    checks.check(program.running(), "the presentation plays on")
finally:
    program.cleanup()
    server.close()

# Started to configure, the program ends when the dialog closes, however it is closed.
for how in ("Cancel", "Escape", "the close box"):
    program = Program(f"config-only-{how.split()[-1].lower()}")
    try:
        program.start("/c")
        found = window_of("^Pavorel - ", 20)
        checks.check(bool(found), f"/c opens the dialog ({how})")
        if found:
            wait_for(screen_settled, 5)  # the dialog painted
            dialog = Dialog(found, CONFIG_CLIENT)
            if how == "Cancel":
                dialog.click(*CONFIG_CANCEL)
            elif how == "Escape":
                dialog.click(*tab(1))  # the dialog has the keyboard
                xdotool("key", "Escape")
            else:
                dialog.click_close_box()
            checks.check(program.wait_end(10) is not None, f"closing the dialog with {how} ends the program")
    finally:
        program.cleanup()
checks.finish()

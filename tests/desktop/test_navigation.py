"""In navigation mode a click on a link to an excluded address is refused and the page on
show stays; a link to an allowed address is followed."""

from harness import (Checks, PageServer, Program, Screen, hex_rgb, holds, presentation, solid_page, visible_windows,
                     wait_for, xdotool)

RED, GREEN, BLUE = "#d01010", "#10c010", "#1010d0"
LINKS = ("<a href='/blocked/page.html' style='position:absolute;left:0;top:0;width:50%;height:100%'></a>"
         "<a href='/open.html' style='position:absolute;left:50%;top:0;width:50%;height:100%'></a>")

checks = Checks("navigation")
server = PageServer({
    "/start.html": (solid_page(RED, "start", LINKS), 0),
    "/blocked/page.html": (solid_page(BLUE, "blocked"), 0),
    "/open.html": (solid_page(GREEN, "open"), 0),
})
program = Program("navigation", settings={"OnMouseMove": 1})
try:
    path = program.write("nav.pvx", presentation([(server.url("/start.html"), 30)],
                                                 excludes=[server.url("/blocked/")]))
    program.start(path)
    checks.check(wait_for(lambda: Screen().is_solid(hex_rgb(RED)), 20), "the page with the links shows")
    width, height = Screen().width, Screen().height
    xdotool("mousemove", "--sync", str(width // 4), str(height // 2))
    # The next tick enters navigation mode: its tool bar shows.
    checks.check(bool(wait_for(lambda: visible_windows("^Pavix$"), 5)), "moving the mouse enters navigation mode")
    xdotool("mousemove", "--sync", str(width // 4 + 5), str(height // 2 + 5), "click", "1")
    checks.check(holds(lambda: Screen().is_solid(hex_rgb(RED)), 2.0), "after a click on the excluded link the page stays")
    Screen("navigation-refused")
    checks.check("/blocked/page.html" not in server.requests, "the excluded address was never requested")
    xdotool("mousemove", str(3 * width // 4), str(height // 2), "click", "1")
    checks.check(wait_for(lambda: Screen().is_solid(hex_rgb(GREEN)), 10), "an allowed link is followed")
    Screen("navigation-followed")
finally:
    program.cleanup()
    server.close()
checks.finish()

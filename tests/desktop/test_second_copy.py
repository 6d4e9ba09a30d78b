"""A second copy raises the first copy's window and ends."""

import os
import subprocess
import time

from harness import ARTEFACTS, Checks, PageServer, Program, Screen, hex_rgb, presentation, solid_page, wait_for

RED, YELLOW = "#d01010", "#f0f000"
checks = Checks("second-copy")
server = PageServer({"/red.html": (solid_page(RED, "red"), 0)})
program = Program("second")
cover = None
try:
    path = program.write("one.pvx", presentation([(server.url("/red.html"), 30)]))
    program.start(path)
    checks.check(wait_for(lambda: Screen().is_solid(hex_rgb(RED)), 20), "the first copy shows its page")
    # A window of another program covers the screen.
    s = Screen()
    picture = os.path.join(program.work, "cover.png")
    subprocess.run(["convert", "-size", f"{s.width}x{s.height}", "xc:#f0f000", picture], check=True)
    cover = subprocess.Popen(["display", "-geometry", f"+0+0", picture])
    checks.check(wait_for(lambda: Screen().is_solid(hex_rgb(YELLOW)), 10), "another window covers the screen")
    for args in ((), ("/s",), (path,)):
        second = program.spawn(*args)
        code = second.wait(timeout=30)
        checks.check(code == 0, f"a second copy started with {args or 'no argument'} ends at once (exit {code})")
        checks.check(wait_for(lambda: Screen().is_solid(hex_rgb(RED)), 5), "the first copy's window is raised")
        Screen("second-copy-raised")
        subprocess.run(["xdotool", "search", "--class", "display", "windowraise"], capture_output=True)
        wait_for(lambda: Screen().is_solid(hex_rgb(YELLOW)), 5)
    checks.check(program.running(), "the first copy goes on")
    said = program.output().count("raised the running copy")
    checks.check(said == 3, f"each second copy says on stderr that it raised the running copy ({said} of 3)")
finally:
    if cover:
        cover.kill()
    program.cleanup()
    server.close()
checks.finish()

"""Keys reach the program while a local help page of the built-in presentation is on show,
where no widget has the keyboard focus: Escape ends the program."""

import time

from harness import Checks, Program, Screen, wait_for, xdotool

checks = Checks("keys-on-local-pages")
program = Program("keys")
try:
    program.start("/s")
    # The intro page has a black background.
    checks.check(wait_for(lambda: Screen().pixel(10, Screen().height // 2) == (0, 0, 0), 20),
                 "the intro page shows")
    time.sleep(3)
    Screen("keys-local-page")
    xdotool("key", "Escape")
    checks.check(program.wait_end(10) is not None, "Escape ends the program on a local page")
finally:
    program.cleanup()
checks.finish()

"""Keys reach the program while a local help page of the built-in presentation is on show,
where no widget has the keyboard focus: Escape ends the program."""

from harness import Checks, Program, Screen, screen_settled, wait_for, xdotool

checks = Checks("keys-on-local-pages")
program = Program("keys")
try:
    program.start("/s")
    # The intro page has a black background.
    checks.check(wait_for(lambda: Screen().pixel(10, Screen().height // 2) == (0, 0, 0), 20),
                 "the intro page shows")
    checks.check(wait_for(screen_settled, 10), "the intro page has been painted")
    Screen("keys-local-page")
    xdotool("key", "Escape")
    checks.check(program.wait_end(10) is not None, "Escape ends the program on a local page")
finally:
    program.cleanup()
checks.finish()

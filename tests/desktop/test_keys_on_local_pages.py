"""Keys reach the program while a local help page of the built-in presentation is on show,
where no widget has the keyboard focus: Escape ends the program."""

import subprocess

from harness import Checks, Program, Screen, screen_settled, wait_for, xdotool


def program_window(program):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(program.process.pid)],
                          capture_output=True, text=True).stdout.split()


def something_drawn():
    """More than the bare display's black: the intro page's pictures and text (its background
    is black too, so black alone is no sign that the program is on screen)."""
    raw = Screen().raw
    return any(raw[i:i + 3] != b"\x00\x00\x00" for i in range(0, len(raw) - 2, 3 * 97))


checks = Checks("keys-on-local-pages")
program = Program("keys")
try:
    program.start("/s")
    # A key sent before the program's window is there reaches nobody; on a busy machine the
    # start takes long enough for that.
    checks.check(wait_for(lambda: program_window(program), 60), "the program's window is on screen")
    checks.check(wait_for(something_drawn, 60), "the intro page shows")
    checks.check(wait_for(screen_settled, 10), "the intro page has been painted")
    Screen("keys-local-page")
    xdotool("key", "Escape")
    checks.check(program.wait_end(30) is not None, "Escape ends the program on a local page")
finally:
    program.cleanup()
checks.finish()

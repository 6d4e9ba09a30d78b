"""pavorel-tool screenshot asks the running program, through its local socket, for a PNG of
the screen as shown: one clear line when no program runs, the picture of the page on show
when one does, and nothing across users in either direction (the socket's peer credentials
are checked by both ends)."""

import os
import socket
import subprocess
import threading

from harness import ARTEFACTS, Checks, PageServer, Program, Screen, hex_rgb, presentation, solid_page, wait_for

COLOUR = "#2060c0"


def tool(program, *args, user=None):
    return subprocess.run([program.tool, "screenshot", *args], env=program.env, capture_output=True, text=True,
                          preexec_fn=(lambda: os.setuid(user)) if user is not None else None, timeout=60)


def png_pixels(path):
    """(width, height, rgb bytes) of a PNG file."""
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True).stdout
    width, height = (int(n) for n in size.split())
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return width, height, raw


def socket_path(display, uid):
    safe = "".join(c if c.isalnum() or c == "." else "_" for c in display)
    return os.path.join(os.environ.get("TMPDIR", "/tmp"), f"pavorel-{uid}-{safe}")


def main():
    checks = Checks("test_screenshot")
    server = PageServer({"/blue.html": (solid_page(COLOUR, "blue"), 0)})
    program = Program("screenshot")
    out = os.path.join(program.work, "shot.png")
    try:
        done = tool(program, "--display", ":4711", out)
        checks.check(done.returncode == 1 and done.stderr.count("\n") == 1 and "no running program" in done.stderr,
                     "with no program running, one line says so: " + done.stderr.strip())
        done = tool(program)
        checks.check(done.returncode == 2 and "missing FILE" in done.stderr, "a missing FILE is named")

        program.start(program.write("show.pvx", presentation([(server.url("/blue.html"), 30)])))
        checks.check(wait_for(lambda: Screen().is_solid(hex_rgb(COLOUR)), 40), "the page is on show")
        done = tool(program, out)
        checks.check(done.returncode == 0 and done.stderr == "", "the tool gets a picture " + done.stderr.strip())
        if os.path.exists(out):
            os.makedirs(ARTEFACTS, exist_ok=True)
            width, height, raw = png_pixels(out)
            screen = Screen()
            checks.check((width, height) == (screen.width, screen.height), f"the picture is the whole screen ({width}x{height})")
            middle = ((height // 2) * width + width // 2) * 3
            checks.check(tuple(raw[middle:middle + 3]) == hex_rgb(COLOUR), "the picture shows the page on show")

        if os.geteuid() == 0:
            nobody = 65534
            # Another user who reaches the program's socket (its mode opened here on purpose)
            # is refused by the program, which answers nothing.
            path = socket_path(program.env["DISPLAY"], 0)
            os.chmod(path, 0o777)
            answer = []

            def ask_as_nobody():
                pid = os.fork()
                if pid == 0:
                    os.setuid(nobody)
                    s = socket.socket(socket.AF_UNIX)
                    s.settimeout(5)
                    try:
                        s.connect(path)
                        s.sendall(b"SCREENSHOT\n")
                        got = s.recv(100)
                    except OSError:
                        got = b""
                    os._exit(0 if got == b"" else 1)
                answer.append(os.waitpid(pid, 0)[1])
            thread = threading.Thread(target=ask_as_nobody)
            thread.start()
            thread.join(20)
            checks.check(answer == [0], "another user's request gets no picture")
            checks.check(wait_for(lambda: "local request refused" in program.output(), 5), "the refusal is logged")

            # A socket of another user in the program's place is not asked.
            fake = socket_path(":4712", 0)
            asked = []
            pid = os.fork()
            if pid == 0:
                os.setuid(nobody)
                listener = socket.socket(socket.AF_UNIX)
                listener.bind(fake)
                listener.listen(1)
                listener.settimeout(15)
                try:
                    connection, _ = listener.accept()
                    connection.settimeout(2)
                    got = connection.recv(100)
                except OSError:
                    got = b""
                os._exit(0 if got == b"" else 1)
            wait_for(lambda: os.path.exists(fake), 5)
            done = tool(program, "--display", ":4712", out + ".fake")
            asked.append(os.waitpid(pid, 0)[1])
            os.unlink(fake)
            checks.check(done.returncode == 1 and "belongs to another user" in done.stderr,
                         "a socket of another user is refused: " + done.stderr.strip())
            checks.check(asked == [0] and not os.path.exists(out + ".fake"), "nothing was sent to it")
    finally:
        program.cleanup()
        server.close()
    checks.finish()


if __name__ == "__main__":
    main()

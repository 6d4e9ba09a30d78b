"""A show served by a web server, end to end: the program plays it from a local copy,
polls it with the copy's ETag, shows a changed show within one poll and one page, keeps
the show when the server sends something broken, plays the local copy after a restart
with the server gone, and ignores the keys a served show may not set (Debug, IEPath) and
a page that would open a local file."""

import hashlib
import http.server
import os
import threading
import time

from harness import Checks, PageServer, Program, Screen, close, presentation, screen_size, solid_page, wait_for, xdotool

RED, GREEN = (0xc0, 0x20, 0x20), (0x20, 0xa0, 0x20)
POLL_SECONDS = 10


def css(rgb):
    return "#%02x%02x%02x" % rgb


class ShowServer:
    """Serves one show file with an ETag (its SHA-256) and answers If-None-Match with 304."""

    def __init__(self):
        self.body = b""
        self.requests = []  # (If-None-Match, status)
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                etag = '"%s"' % hashlib.sha256(server.body).hexdigest()[:16]
                asked = self.headers.get("If-None-Match")
                status = 304 if asked == etag else 200
                server.requests.append((asked, status))
                self.send_response(status)
                self.send_header("ETag", etag)
                if status == 200:
                    self.send_header("Content-Type", "application/octet-stream")
                    self.send_header("Content-Length", str(len(server.body)))
                self.end_headers()
                if status == 200:
                    self.wfile.write(server.body)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.httpd.server_port}/lobby.pvx"

    def serve(self, text):
        self.body = text.encode()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def colour_on_screen():
    w, h = screen_size()
    screen = Screen()
    points = [screen.pixel(int(w * fx), int(h * fy)) for fx, fy in ((0.1, 0.5), (0.5, 0.5), (0.9, 0.8))]
    for name, rgb in (("red", RED), ("green", GREEN)):
        if all(close(p, rgb) for p in points):
            return name
    return "other"


checks = Checks("web-show")
pages = PageServer({"/red.html": (solid_page(css(RED), "red"), 0),
                    "/green.html": (solid_page(css(GREEN), "green"), 0)})
shows = ShowServer()
program = Program("web-show", settings={"AllowPlainHttp": "Yes", "PollSeconds": POLL_SECONDS})
marker = os.path.join(program.work, "debug-command-ran")
try:
    local = program.write("local.html", solid_page(css(GREEN), "local"))
    shows.serve(presentation([(pages.url("/red.html"), 2), ("file://" + local, 2)],
                             options={"ShowIntro": "No", "Debug": "Yes", "IEPath": f"touch {marker}"}))
    program.start(shows.url)
    checks.check(wait_for(lambda: colour_on_screen() == "red", 30), "the served show is on screen")
    # F10 starts the IEPath command only when Debug is on: the served ones count for nothing.
    xdotool("key", "F10")
    # Nothing to wait for: the command must not run. xdotool returns once the key is sent,
    # the program handles it at its next event, and the command (a `touch`) would have
    # left its file well within this second.
    time.sleep(1)
    checks.check(not os.path.exists(marker), "a served Debug and IEPath start nothing")
    checks.check("may not set: Pavix Debug, Pavix IEPath" in program.output(),
                 "the log names the keys the served show may not set")
    checks.check(f"page Page2 file://{local}" in program.output(),
                 "and the page that would open a local file, which is left out")

    # Unchanged: conditional requests, answered 304.
    checks.check(wait_for(lambda: any(asked and status == 304 for asked, status in shows.requests),
                          POLL_SECONDS + 10),
                 f"an unchanged show costs a conditional request answered 304: {shows.requests}")

    shows.serve(presentation([(pages.url("/green.html"), 2)], options={"ShowIntro": "No"}))
    changed_at = time.monotonic()
    seen = wait_for(lambda: colour_on_screen() == "green", POLL_SECONDS + 2 + 10)
    checks.check(seen, "the changed show is on screen within one poll and one page")
    checks.check(time.monotonic() - changed_at < POLL_SECONDS + 12,
                 f"and soon enough: {time.monotonic() - changed_at:.1f} s")

    shows.serve("<!DOCTYPE html><html><body>Down for maintenance</body></html>")
    refused = wait_for(lambda: "web show refused" in program.output(), POLL_SECONDS + 5)
    checks.check(refused, "a broken show on the server is refused with a log line")
    checks.check(colour_on_screen() == "green", "and the screen still shows the show")

    # The server gone and the program started again: the local copy plays.
    shows.close()
    program.stop()
    program.log = open(os.path.join(program.work, "program.log"), "a")
    program.start(shows.url)
    checks.check(wait_for(lambda: colour_on_screen() == "green", 30),
                 "after a restart without the server, the local copy plays")
    checks.check("playing the local copy" in program.output(), "the log says the local copy plays")
    checks.check(program.running(), "the program still runs")
finally:
    program.cleanup()
    pages.close()
checks.finish()

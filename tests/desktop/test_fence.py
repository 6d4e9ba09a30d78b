"""The include list is a fence: a show whose include entry names one port of 127.0.0.1 runs
pages that try every way out to a forbidden server on a longer port (the allowed port with a
digit added) and on excluded paths of the allowed one. Scripted navigations, user names,
doubled slashes and escapes, redirects, frames, popups, form posts, a right-click menu and
download links in navigation mode all leave the forbidden server's log empty; with
RestrictAllRequests on, images, scripts, fetches, beacons, sockets and prefetches too, up to
and through the program's end."""

import http.server
import os
import random
import socket
import threading
import time

from harness import Checks, Program, Screen, close, hex_rgb, presentation, visible_windows, wait_for, xdotool

RED, GREEN = "#d01010", "#10c010"


class LoggingServer:
    """Answers every request on 127.0.0.1:port and logs it as "METHOD path"."""

    def __init__(self, port, routes=None):
        self.requests = []
        self.routes = routes or {}
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def answer(self):
                server.requests.append(f"{self.command} {self.path}")
                status, headers, body = server.routes.get(self.path, (200, {}, "<body>any</body>"))
                data = body.encode()
                self.send_response(status)
                headers = {"Content-Type": "text/html", "Cache-Control": "no-store", **headers}
                for key, value in headers.items():
                    self.send_header(key, value)
                self.send_header("Content-Length", str(len(data)))
                try:
                    self.end_headers()
                    self.wfile.write(data)
                except (BrokenPipeError, ConnectionResetError):
                    pass

            do_GET = do_POST = do_HEAD = answer

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
        self.httpd.daemon_threads = True
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def free_port_pair():
    """An allowed port P and the forbidden port P followed by a digit, both free."""
    for _ in range(200):
        p = random.randint(2000, 6500)
        f = p * 10 + 1
        try:
            for port in (p, f):
                s = socket.socket()
                s.bind(("127.0.0.1", port))
                s.close()
            return p, f
        except OSError:
            continue
    raise RuntimeError("no free pair of ports")


ALLOWED, FORBIDDEN = free_port_pair()
A = f"http://127.0.0.1:{ALLOWED}"
F = f"http://127.0.0.1:{FORBIDDEN}"
INCLUDES = [A]  # no slash: the entry ends where a longer port would go on
EXCLUDES = [f"{A}/private"]

AREAS = ("position:absolute;top:0;height:100%;width:33%;")
START = f"""<html><head><title>start</title></head>
<body style='margin:0;background:{RED};height:100vh'>
<a id='far' href='{F}/download.bin' download style='{AREAS}left:0'></a>
<a id='near' href='/file.bin' style='{AREAS}left:33%'></a>
<a id='menu' href='{F}/menu' style='{AREAS}left:66%'></a>
<script>
const F = '{F}';
const steps = [
  () => location.href = F + '/script',
  () => location.href = 'http://u@127.0.0.1:{ALLOWED}//private/user',
  () => location.href = '{A}/%70rivate/escaped',
  () => location.href = '{A}/public/../private/dots',
  () => {{ setTimeout(() => location.replace(F + '/delayed'), 10); }},
  () => {{ const f = document.createElement('iframe'); f.src = F + '/frame';
          document.body.appendChild(f); }},
  () => {{ const f = document.createElement('iframe'); f.src = '/redirect';
          document.body.appendChild(f); }},
  () => window.open(F + '/popup'),
  () => {{ const a = document.createElement('a'); a.href = F + '/blank'; a.target = '_blank';
          document.body.appendChild(a); a.click(); }},
  () => {{ const f = document.createElement('form'); f.method = 'post'; f.action = F + '/form';
          document.body.appendChild(f); f.submit(); }},
];
let i = 0;
function next() {{
  if (i < steps.length) {{ steps[i++](); setTimeout(next, 300); }}
  else {{ document.body.style.background = '{GREEN}'; setTimeout(() => location.href = '/redirect', 300); }}
}}
setTimeout(next, 800);
</script></body></html>"""

SUBRESOURCES = f"""<html><head><title>sub</title>
<link rel='stylesheet' href='{F}/style.css'><link rel='prefetch' href='{F}/prefetch'>
<script src='{F}/script.js'></script></head>
<body style='margin:0;background:{RED};height:100vh'>
<img src='{F}/image.png'><img src='/ok.png'>
<script>
fetch('{F}/fetch').catch(() => {{}});
navigator.sendBeacon('{F}/beacon', 'x');
try {{ new WebSocket('ws://127.0.0.1:{FORBIDDEN}/socket'); }} catch (e) {{}}
const x = new XMLHttpRequest(); x.open('GET', '{F}/xhr'); x.send();
setTimeout(() => document.body.style.background = '{GREEN}', 1500);
</script></body></html>"""

# A page that never stops asking the forbidden server for more, and the allowed one now and
# then, so that requests are on their way whenever the program ends.
BUSY = f"""<html><head><title>busy</title></head>
<body style='margin:0;background:{GREEN};height:100vh'>
<script>
let n = 0;
function burst() {{
  for (let i = 0; i < 10; i++) {{
    n++;
    new Image().src = '{F}/busy' + n + '.png';
    fetch('{F}/busy' + n).catch(() => {{}});
  }}
  new Image().src = '/alive' + n + '.png';
  setTimeout(burst, 2);
}}
burst();
</script></body></html>"""

ROUTES = {
    "/start.html": (200, {}, START),
    "/sub.html": (200, {}, SUBRESOURCES),
    "/busy.html": (200, {}, BUSY),
    "/redirect": (302, {"Location": f"{F}/redirected"}, ""),
    "/file.bin": (200, {"Content-Type": "application/octet-stream"}, "x" * 4096),
}

checks = Checks("fence")
allowed = LoggingServer(ALLOWED, ROUTES)
forbidden = LoggingServer(FORBIDDEN)


def files_under(folder):
    return [os.path.join(d, f) for d, _, names in os.walk(folder) for f in names]


def run_show(name, page, options=None):
    program = Program(name, settings={"OnMouseMove": 1})
    path = program.write(f"{name}.pvx", presentation([(f"{A}{page}", 60)], options=options,
                                                     includes=INCLUDES, excludes=EXCLUDES))
    # Verbose: the refusals made in navigation mode are logged too, and the test waits for them.
    program.start("--verbose", path)
    return program


def logged(program, *words):
    """Whether a line of the program's output holds all the words."""
    return any(all(w in line for w in words) for line in program.output().splitlines())


def page_run_ended():
    """Whether the page asked for its two redirects (a frame's, then its last) since it was
    last requested."""
    requests = list(allowed.requests)
    last = max(i for i, r in enumerate(requests) if r == "GET /start.html")
    return requests[last:].count("GET /redirect") >= 2


def menu_open(at):
    """Whether a menu covers the page just below and right of where it was asked for: the
    page is one colour there and just above."""
    screen = Screen()
    x, y = at
    return not close(screen.pixel(x + 20, y + 12), screen.pixel(x + 20, y - 30), 30)


try:
    # The show plays: the page tries its scripted ways out, then turns green and ends with a
    # redirect to the forbidden server.
    program = run_show("fence-show", "/start.html")
    try:
        checks.check(wait_for(lambda: Screen().is_solid(hex_rgb(GREEN)), 30),
                     "the page stayed on show through every scripted way out")
        checks.check(wait_for(lambda: allowed.requests.count("GET /redirect") >= 2, 10),
                     "the page's last redirect was asked for")
        checks.check(not any("/private" in r for r in allowed.requests),
                     f"no excluded path was requested by user name, slashes or escapes: {allowed.requests}")
        checks.check("GET /redirect" in allowed.requests, "the allowed server was asked for the redirect")
        log = program.output()
        checks.check("navigation refused" in log and f"{F}/script" in log and "no include entry" in log,
                     "a refused navigation of the show is logged with its address and rule")

        # Navigation mode: the engine's menu on a link to the forbidden server, every item
        # it offers tried in turn, then the two download links.
        width, height = Screen().width, Screen().height
        y = height // 2
        xdotool("mousemove", str(width // 2), str(y))
        xdotool("mousemove", str(width // 2 + 5), str(y + 5))
        checks.check(bool(wait_for(lambda: visible_windows("^Pavix$"), 10)), "moving the mouse enters navigation mode")
        at = (5 * width // 6, y)
        for item in range(1, 7):
            # An item may have reloaded the page: the next click waits for its run to end, as a
            # click in the middle of a load opens no menu.
            checks.check(wait_for(page_run_ended, 20), f"the page has ended its run before item {item}")
            xdotool("mousemove", *map(str, at), "click", "3")
            opened = wait_for(lambda: menu_open(at), 5)
            if not opened:
                Screen(f"fence-menu-{item}")
            checks.check(opened, f"the menu opens for item {item}")
            if item == 1:
                Screen("fence-menu")
            xdotool("key", *(["Down"] * item), "Return")
            checks.check(wait_for(lambda: not menu_open(at), 5), f"the menu closes after item {item}")
        xdotool("mousemove", str(width // 6), str(y), "click", "1")
        checks.check(wait_for(lambda: logged(program, "refused", f"{F}/download.bin"), 10),
                     "the download link to the forbidden server is refused")
        xdotool("mousemove", str(width // 2), str(y), "click", "1")
        checks.check(wait_for(lambda: "GET /file.bin" in allowed.requests, 10),
                     "the allowed download link was followed")
        checks.check(wait_for(lambda: logged(program, "download refused", f"{A}/file.bin"), 10),
                     "the allowed link's download is refused")
        kept = [f for f in files_under(program.home) if f.endswith(".bin") or "Downloads" in f]
        checks.check(not kept, f"no download was written: {kept}")
        checks.check(program.running(), "the program is still running")
    finally:
        program.cleanup()
    checks.check(forbidden.requests == [], f"the forbidden server heard nothing: {forbidden.requests}")

    # RestrictAllRequests: every request a page makes passes the lists. This run comes before
    # the one without it, whose requests to the forbidden server may still be arriving after
    # it ends and must not be counted here.
    forbidden.requests.clear()
    allowed.requests.clear()
    program = run_show("fence-subresources-on", "/sub.html", options={"RestrictAllRequests": "Yes"})
    try:
        checks.check(wait_for(lambda: Screen().is_solid(hex_rgb(GREEN)), 30),
                     "with RestrictAllRequests the page shows")
        checks.check(wait_for(lambda: "GET /ok.png" in allowed.requests, 10),
                     "its own image still loads from the allowed server")
    finally:
        program.cleanup()
    checks.check(forbidden.requests == [], f"no sub-resource reached the forbidden server: {forbidden.requests}")

    # The end of a restricted run: the requests that its pages sent just before are answered
    # while the program takes its pages and their profile down, after its own check has gone,
    # and they are refused all the same.
    forbidden.requests.clear()
    allowed.requests.clear()
    program = run_show("fence-busy-end", "/busy.html", options={"RestrictAllRequests": "Yes"})
    try:
        checks.check(wait_for(lambda: sum("/alive" in r for r in allowed.requests) > 20, 30),
                     "the busy page keeps asking")
    finally:
        program.cleanup()
    checks.check(forbidden.requests == [],
                 f"no request of the page reached the forbidden server at the end: {forbidden.requests[:5]}")

    # By default the lists see navigations only: the page's images and scripts go out.
    forbidden.requests.clear()
    program = run_show("fence-subresources-off", "/sub.html")
    try:
        checks.check(wait_for(lambda: Screen().is_solid(hex_rgb(GREEN)), 30), "the page with sub-resources shows")
        checks.check(wait_for(lambda: any("/image.png" in r for r in forbidden.requests), 5),
                     "without RestrictAllRequests its image reaches the other server")
    finally:
        program.cleanup()
finally:
    allowed.close()
    forbidden.close()
checks.finish()

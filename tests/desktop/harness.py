"""What the end-to-end desktop tests share: a page server on 127.0.0.1, a private home for
the program (settings store, cache, documents), presentation files, screenshots read as
pixels, and the program started and stopped as a person would."""

import http.server
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else "pavorel"
ARTEFACTS = os.environ.get("PAVOREL_ARTEFACTS", tempfile.gettempdir())


def solid_page(colour, title="", extra=""):
    return (f"<html><head><title>{title}</title></head>"
            f"<body style='margin:0;background:{colour};height:100vh'>{extra}</body></html>")


# A status that makes the server reset the connection instead of answering.
RESET = "reset"


class PageServer:
    """Serves pages from a dict path -> (body, delay seconds[, status[, headers]]) on 127.0.0.1;
    the status RESET resets the connection without an answer."""

    def __init__(self, pages, host="127.0.0.1"):
        self.pages = pages
        self.host = host
        self.requests = []
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                server.requests.append(self.path)
                # (body, delay), (body, delay, status) or (body, delay, status, headers)
                body, delay, *rest = server.pages.get(self.path, ("not found", 0, 404))
                if delay:
                    time.sleep(delay)
                if rest and rest[0] == RESET:
                    # No lingering on close: the kernel answers with a reset, not a FIN.
                    self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                    self.connection.close()
                    self.close_connection = True
                    return
                data = body.encode()
                self.send_response(rest[0] if rest else 200)
                for name, value in (rest[1] if len(rest) > 1 else {}).items():
                    self.send_header(name, value)
                kind = "image/svg+xml" if self.path.split("?")[0].endswith(".svg") else "text/html"
                self.send_header("Content-Type", kind)
                self.send_header("Cache-Control", "no-store")
                self.send_header("Content-Length", str(len(data)))
                try:
                    self.end_headers()
                    self.wfile.write(data)
                except (BrokenPipeError, ConnectionResetError):
                    pass  # the program gave up on the page

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer((host, 0), Handler)
        self.httpd.daemon_threads = True
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def url(self, path):
        return f"http://{self.host}:{self.httpd.server_port}{path}"

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def presentation(pages, home="about:blank", default_time=3, options=None, includes=(), excludes=()):
    """The text of a presentation file. pages: (url, time or None for the default)."""
    lines = ["[Pavix]", f"HomeURL={home}", "AutoHome=No", "AutoLoop=Yes", f"DefaultTime={default_time}"]
    for key, value in (options or {}).items():
        lines.append(f"{key}={value}")
    for i, (url, seconds) in enumerate(pages, 1):
        lines += [f"[Page{i}]", f"URL={url}"]
        if seconds is not None:
            lines += ["DefaultTime=False", f"Time={seconds}"]
    for i, url in enumerate(includes, 1):
        lines += [f"[Include{i}]", f"URL={url}"]
    for i, url in enumerate(excludes, 1):
        lines += [f"[Exclude{i}]", f"URL={url}"]
    return "\r\n".join(lines) + "\r\n"


class Screen:
    """The whole screen as RGB pixels."""

    def __init__(self, name=None):
        png = os.path.join(ARTEFACTS, f"{name}.png") if name else None
        if png:
            os.makedirs(ARTEFACTS, exist_ok=True)
            grab(["import", "-window", "root", png])
            raw = grab(["convert", png, "-depth", "8", "rgb:-"])
        else:
            raw = grab(["import", "-window", "root", "-depth", "8", "rgb:-"])
        self.width, self.height = screen_size()
        self.raw = raw

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.raw[i:i + 3])

    def colour_at_points(self):
        """The pixels at a few points spread over the screen, away from the top right corner
        where the tool bars sit."""
        w, h = self.width, self.height
        return [self.pixel(int(w * fx), int(h * fy)) for fx, fy in ((0.1, 0.5), (0.5, 0.5), (0.3, 0.9), (0.5, 0.2))]

    def is_solid(self, rgb, tolerance=12):
        return all(close(p, rgb, tolerance) for p in self.colour_at_points())


def grab(command):
    """A grab can fail while a window changes on the screen; it is taken again."""
    for attempt in range(5):
        done = subprocess.run(command, capture_output=True)
        if done.returncode == 0:
            return done.stdout
        time.sleep(0.05)
    raise RuntimeError(f"{command[0]} failed: {done.stderr.decode(errors='replace')}")


_SIZE = None


def close(a, b, tolerance=12):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def screen_size():
    global _SIZE
    if _SIZE:
        return _SIZE
    out = subprocess.run(["xdpyinfo"], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if "dimensions:" in line:
            w, h = line.split()[1].split("x")
            _SIZE = (int(w), int(h))
            return _SIZE
    return 1280, 1024


def hex_rgb(colour):
    colour = colour.lstrip("#")
    return tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))


class Program:
    """The program in a private home of its own, started with a presentation file."""

    def __init__(self, name, settings=None):
        self.name = name
        self.work = tempfile.mkdtemp(prefix=f"pavorel-{name}-")
        self.home = os.path.join(self.work, "home")
        os.makedirs(self.home)
        self.env = dict(os.environ)
        self.env.update(HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                        XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                        PAVOREL_SETTINGS_DB=os.path.join(self.work, "settings.db"),
                        QT_LOGGING_RULES="qt.webenginecontext.info=false")
        self.env.pop("XDG_RUNTIME_DIR", None)
        if os.geteuid() == 0:
            self.env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        self.tool = os.environ.get("PAVOREL_TOOL", "pavorel-tool")
        for key, value in (settings or {}).items():
            self.set_setting(key, value)
        self.process = None
        self.log = open(os.path.join(self.work, "program.log"), "w")

    def set_setting(self, key, value):
        subprocess.run([self.tool, "reg", "add", "HKLM\\SOFTWARE\\Merovane\\Pavorel", "/v", key, "/d", str(value)],
                       env=self.env, check=True, capture_output=True)

    def write(self, name, text):
        path = os.path.join(self.work, name)
        with open(path, "w", newline="") as f:
            f.write(text)
        return path

    def start(self, *args):
        self.started_at = time.monotonic()
        self.process = self.spawn(*args)
        return self.process

    def spawn(self, *args):
        return subprocess.Popen([PROGRAM, *args], cwd=self.work, env=self.env, stdout=self.log,
                                stderr=subprocess.STDOUT)

    def running(self):
        return self.process is not None and self.process.poll() is None

    def output(self):
        """What the program and the copies spawned from here have written so far."""
        self.log.flush()
        with open(os.path.join(self.work, "program.log"), errors="replace") as f:
            return f.read()

    def wait_end(self, timeout):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.running():
            self.process.send_signal(signal.SIGTERM)
            if self.wait_end(5) is None:
                self.process.kill()
                self.process.wait()
        self.log.close()

    def cleanup(self):
        self.stop()
        # The program's own output stays with the screenshots, so a failed run explains itself.
        try:
            os.makedirs(ARTEFACTS, exist_ok=True)
            shutil.copyfile(os.path.join(self.work, "program.log"), os.path.join(ARTEFACTS, f"{self.name}-program.log"))
        except OSError:
            pass
        shutil.rmtree(self.work, ignore_errors=True)


def wait_for(predicate, timeout, step=0.1):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return predicate()


def screen_settled(gap=0.2, fraction=0.005):
    """Two grabs gap seconds apart show the same picture (a blinking caret aside): what was
    drawn has been painted."""
    first = Screen()
    time.sleep(gap)
    second = Screen()
    step = 7
    changed = sum(1 for i in range(0, len(first.raw) - 2, 3 * step) if first.raw[i:i + 3] != second.raw[i:i + 3])
    return changed <= fraction * len(first.raw) / (3 * step)


def holds(predicate, seconds, step=0.1):
    """Whether predicate stays true for the whole time; False as soon as it fails."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not predicate():
            return False
        time.sleep(step)
    return bool(predicate())


def visible_windows(name_pattern):
    """The ids of the visible windows whose name matches the pattern."""
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name_pattern], capture_output=True,
                          text=True).stdout.split()


def focused_window():
    """The id of the window that has the keyboard focus, as xdotool prints window ids."""
    return subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip()


def window_manager_running():
    """A window manager that follows the desktop conventions names itself on the root window."""
    done = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True)
    return done.returncode == 0 and "window id" in done.stdout


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


class WindowManager:
    def __init__(self):
        self.process = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_for(window_manager_running, 10):
            raise RuntimeError("openbox did not start")

    def stop(self):
        self.process.terminate()
        self.process.wait()


class Checks:
    """Collects failures so that one run reports all that it saw."""

    def __init__(self, name):
        self.name = name
        self.failures = []

    def check(self, condition, message):
        print(("ok   " if condition else "FAIL ") + message, flush=True)
        if not condition:
            self.failures.append(message)

    def finish(self):
        if self.failures:
            print(f"{self.name}: {len(self.failures)} failed", flush=True)
            sys.exit(1)
        print(f"{self.name}: all passed", flush=True)

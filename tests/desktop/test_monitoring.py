"""Monitoring a running show: the metrics a scraper reads from the status address pass
promtool's check and follow the show (pages shown, a failing page by kind, last-good copies
saved, the health it makes, the monitor's own run by name), the metrics file for the textfile collector holds the same, the status page and the
thumbnail answer, and scrapers that stall never hold the show up."""

import os
import re
import socket
import subprocess
import urllib.request

from harness import Checks, PageServer, Program, presentation, solid_page, wait_for


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def get(url, headers=None):
    request = urllib.request.Request(url, headers=headers or {})
    try:
        with urllib.request.urlopen(request, timeout=5) as answer:
            return answer.status, answer.headers.get("Content-Type", ""), answer.read()
    except urllib.error.HTTPError as error:
        return error.code, error.headers.get("Content-Type", ""), error.read()
    except OSError as error:
        return 0, "", str(error).encode()


def sample(text, name):
    """The value of the first sample line starting with name (labels included), or None."""
    for line in text.splitlines():
        if line.startswith(name + " "):
            return float(line.split()[-1])
    return None


def promtool_accepts(text):
    done = subprocess.run(["promtool", "check", "metrics"], input=text.encode(), capture_output=True)
    return done.returncode == 0, (done.stdout + done.stderr).decode(errors="replace")


def main():
    checks = Checks("test_monitoring")
    server = PageServer({"/1.html": (solid_page("#c02020", "one"), 0), "/2.html": (solid_page("#20c020", "two"), 0)})
    port = free_port()
    program = Program("monitoring")
    metrics_file = os.path.join(program.work, "pavorel.prom")
    program.set_setting("MetricsAddress", str(port))
    program.set_setting("MetricsFile", metrics_file)
    base = f"http://127.0.0.1:{port}"
    try:
        pages = [(server.url("/1.html"), 2), (server.url("/2.html"), 2), (server.url("/gone.html"), 2)]
        program.start(program.write("show.pvx", presentation(pages)))
        checks.check(wait_for(lambda: "metrics listening: 127.0.0.1:%d" % port in program.output(), 30),
                     "the program says where it listens")

        status, kind, body = get(base + "/metrics")
        first = body.decode()
        checks.check(status == 200 and kind.startswith("text/plain; version=0.0.4"), f"/metrics answers ({status} {kind})")
        accepted, said = promtool_accepts(first)
        checks.check(accepted, "promtool accepts the metrics text " + said.strip())

        # The show goes on: the counters follow it.
        def later():
            text = get(base + "/metrics")[2].decode()
            shown = sample(text, "pavorel_pages_shown_total")
            failed = sample(text, 'pavorel_page_loads_failed_total{kind="http"}')
            saved = sample(text, "pavorel_page_copies_saved_total")
            return text if shown and shown >= 3 and failed and failed >= 1 and saved and saved >= 1 else None
        text = wait_for(later, 30, step=0.5) or ""
        checks.check(bool(text), "pages shown, the 404 page's failure and a last-good copy saved are counted")
        checks.check(sample(text, "pavorel_views_recycled_total") == 0 and
                     sample(text, "pavorel_page_copies_shown_total") == 0,
                     "no view recycled and no copy shown while the server answers")
        checks.check(re.search(r'^pavorel_monitor_health\{monitor="[^"]+",state="degraded"\} 1$', text, re.M),
                     "the monitor's run is named and degraded too")
        checks.check(sample(text, 'pavorel_health{state="degraded"}') == 1, "a failing page makes the screen degraded")
        checks.check(sample(text, "pavorel_pages_failing") == 1, "one page is failing")
        checks.check((sample(text, 'pavorel_resident_memory_bytes{process="program"}') or 0) > 10e6,
                     "the program's memory is reported")
        checks.check((sample(text, 'pavorel_resident_memory_bytes{process="renderers"}') or 0) > 10e6,
                     "the renderers' memory is reported")
        checks.check('version="' in text and len(text.split('version="')[1].split('"')[0]) == 64,
                     "the show's version is the file's SHA-256")

        # The metrics file for the textfile collector: written at once, replaced every 15 s.
        checks.check(wait_for(lambda: os.path.exists(metrics_file), 5), "the metrics file is written")
        with open(metrics_file) as f:
            accepted, said = promtool_accepts(f.read())
        checks.check(accepted, "promtool accepts the metrics file " + said.strip())

        status, kind, body = get(base + "/")
        checks.check(status == 200 and b'<span id="health" class="degraded">' in body and b"/gone.html" in body,
                     "the status page tells the health and the failing page")
        status, kind, body = get(base + "/thumbnail.png")
        checks.check(status == 200 and kind == "image/png" and body.startswith(b"\x89PNG"),
                     "the thumbnail is a PNG for a client on this machine")

        # Scrapers that stall: half requests and answers never read. The show goes on and a
        # good scraper is still answered.
        stalled = []
        for _ in range(10):
            s = socket.create_connection(("127.0.0.1", port))
            s.sendall(b"GET /metrics HTTP/1.1\r\nHost: x\r\n")
            stalled.append(s)
            s = socket.create_connection(("127.0.0.1", port))
            s.sendall(b"GET /thumbnail.png HTTP/1.1\r\nHost: x\r\n\r\n" * 20)
            stalled.append(s)
        before = sample(get(base + "/metrics")[2].decode(), "pavorel_pages_shown_total") or 0
        def shown():
            return sample(get(base + "/metrics")[2].decode(), "pavorel_pages_shown_total") or 0
        checks.check(wait_for(lambda: shown() >= before + 1, 10),
                     f"pages still switch while scrapers stall ({before} -> {shown()})")
        for s in stalled:
            s.close()
        checks.check(program.running(), "the program runs on")
        # The server goes with the program: asked to end, it ends cleanly.
        program.stop()
        checks.check(program.process.returncode == 0, f"the program ends cleanly ({program.process.returncode})")
    finally:
        program.cleanup()
        server.close()
    checks.finish()


if __name__ == "__main__":
    main()

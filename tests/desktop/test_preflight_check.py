"""pavorel --check on a show with a good page, a 404, an empty and a one-colour page, a
login and a page outside the include list: the contact sheet, the pictures and the status
file are written, each page is named by its state and the exit status is 1. The first
check runs without a display (the program starts its own); the second, on the test's
display, finds the changed page against the first one's pictures."""

import json
import os
import struct
import subprocess

from harness import Checks, PageServer, Program, presentation, solid_page

checks = Checks("preflight-check")
GOOD = "<body style='margin:0;background:#2a2;color:#fff;font-size:40px;height:100vh'>Opening hours</body>"
server = PageServer({
    "/good.html": (GOOD, 0),
    "/missing.html": ("<body>gone</body>", 0, 404),
    "/empty.html": ("", 0),
    "/white.html": (solid_page("#fff", "white"), 0),
    "/login.html": ("<body>who are you</body>", 0, 401, {"WWW-Authenticate": 'Basic realm="staff"'}),
})
program = Program("preflight-check")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24]) if head[:8] == b"\x89PNG\r\n\x1a\n" else None


def run_check(show, out, with_display):
    env = dict(program.env)
    if not with_display:
        env.pop("DISPLAY", None)
    done = subprocess.run([program_path, "--check", show, "--out", out, "--size", "640x480", "--timeout", "20"],
                          cwd=program.work, env=env, capture_output=True, text=True, timeout=120)
    return done


def states(out):
    with open(os.path.join(out, "status.json")) as f:
        status = json.load(f)
    return status, {page["address"].rstrip("/").rsplit("/", 1)[-1]: page for page in status["pages"]}


try:
    from harness import PROGRAM as program_path
    outside = "http://elsewhere.invalid/"
    pages = [(server.url(p), None) for p in ("/good.html", "/missing.html", "/empty.html",
                                              "/white.html", "/login.html")] + [(outside, None)]
    show = program.write("hall.pvx", presentation(pages, includes=[server.url("/")]))
    out = os.path.join(program.work, "report")

    first = run_check(show, out, with_display=False)
    checks.check(first.returncode == 1, f"a show with bad pages exits 1 (got {first.returncode}: {first.stderr[-300:]})")
    sheet = os.path.join(out, "contact-sheet.png")
    checks.check(png_size(sheet) is not None, "the contact sheet is a PNG")
    status, by_page = states(out)
    expected = {"good.html": "loaded", "missing.html": "http-error", "empty.html": "blank",
                "white.html": "blank", "login.html": "login-asked", "elsewhere.invalid": "refused"}
    for page, state in expected.items():
        got = by_page.get(page, {}).get("state")
        checks.check(got == state, f"{page} is {state} (got {got})")
    checks.check(status["ok"] is False and (status["width"], status["height"]) == (640, 480),
                 "the status file says not ok, at the size asked")
    checks.check(by_page["missing.html"].get("httpStatus") == 404, "the 404 keeps its status")
    good_picture = os.path.join(out, by_page["good.html"]["picture"] or "none")
    checks.check(png_size(good_picture) == (640, 480), "the good page's picture is at the size asked")
    checks.check(by_page["elsewhere.invalid"]["picture"] is None, "the refused page is not loaded")
    checks.check(all(page["change"] is None for page in status["pages"]), "a first check compares with nothing")
    checks.check("1 loaded, 5 bad" in first.stdout, "the summary counts the pages")

    server.pages["/good.html"] = (GOOD.replace("#2a2", "#22a"), 0)
    second = run_check(show, out, with_display=True)
    checks.check(second.returncode == 1, f"the second check exits 1 too (got {second.returncode})")
    status, by_page = states(out)
    checks.check(by_page["good.html"]["changed"] is True and by_page["good.html"]["change"] > 0.5,
                 f"the recoloured page is flagged as changed ({by_page['good.html']['change']})")
    checks.check(by_page["missing.html"]["changed"] is False and by_page["missing.html"]["change"] is not None,
                 "the unchanged 404 page is compared and not flagged")

    missing = subprocess.run([program_path, "--check", os.path.join(program.work, "none.pvx")],
                             env=program.env, capture_output=True, text=True, timeout=30)
    checks.check(missing.returncode == 2 and missing.stderr.count("\n") == 1 and "none.pvx" in missing.stderr,
                 f"a missing show is one line and exit status 2 ({missing.stderr.strip()})")
finally:
    program.cleanup()
    server.close()
checks.finish()

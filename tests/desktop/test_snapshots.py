"""A snapshot run of a 12-page presentation writes demo01.BMP to demo13.BMP, each a picture
of its page, and ends by itself."""

import os
import subprocess

from harness import Checks, PageServer, Program, close, presentation, solid_page

COLOURS = ["#%02x%02x%02x" % (20 * i, 255 - 20 * i, (70 * i) % 256) for i in range(1, 13)]

checks = Checks("snapshots")
server = PageServer({f"/{i}.html": (solid_page(c, str(i)), 0) for i, c in enumerate(COLOURS, 1)})
program = Program("snapshots")
try:
    snaps = os.path.join(program.work, "snaps")
    os.makedirs(snaps)
    program.set_setting("Snap", "Yes")
    program.set_setting("SnapPath", snaps + "/")
    path = program.write("demo.pvx", presentation([(server.url(f"/{i}.html"), None) for i in range(1, 13)]))
    program.start(path)
    code = program.wait_end(120)
    checks.check(code is not None, f"the run ends by itself (exit {code})")
    files = sorted(os.listdir(snaps))
    expected = [f"demo{n:02d}.BMP" for n in range(1, 14)]
    checks.check(files == expected, f"the pictures are {expected[0]} to {expected[-1]}: {files}")
    # The pictures in playing order: the intro page, pages 1 to 12 (the last capture is of
    # page 12 when the run does not go round again, of page 1 when it loops).
    for n, name in enumerate(files, 0):
        out = subprocess.run(["convert", os.path.join(snaps, name), "-format", "%[pixel:p{100,500}] %w %m", "info:"],
                             capture_output=True, text=True).stdout.split()
        checks.check(len(out) == 3 and out[2] in ("BMP", "BMP3") and int(out[1]) > 100, f"{name} opens as a bitmap ({' '.join(out)})")
        if n == 0 or len(out) != 3:
            continue
        digits = out[0][out[0].index("(") + 1:out[0].index(")")].split(",")
        rgb = tuple(int(float(d)) for d in digits[:3])
        want = tuple(int(COLOURS[(n - 1) % 12][i:i + 2], 16) for i in (1, 3, 5))
        checks.check(close(rgb, want), f"{name} shows page {(n - 1) % 12 + 1} {rgb} ~ {want}")
finally:
    program.cleanup()
    server.close()
checks.finish()

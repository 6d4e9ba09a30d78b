#!/usr/bin/env python3
"""Draws the 17 built-in tool bar button faces into src/toolbars/images/.

Each face is a 24 x 24 pixel, 16-colour (4-bit) BMP: a raised grey button (light top and
left edge, dark bottom and right edge) with the button's motif in the middle. The files are
named after the buttons' store sections (ToolRunPlay.bmp ...) and carried inside the
program by the build. Each face is drawn a second time at 48 x 48 (ToolRunPlay@2x.bmp) from
the same shapes, for screens that scale by 2: the shapes are measured in the 24-pixel grid
and filled wherever a pixel's centre lies inside them, so the larger face is sharper, not
an enlargement. The motifs drawn as pixel art at 24 pixels (the hand, the question mark, the
arrows of Reload) are shapes there; only small details (the glint of the configuration disc,
the folded corner of a page) get each pixel doubled. Run it again after changing a motif,
look at the result enlarged, and commit the BMP files.

Usage: scripts/make-button-images.py [OUTPUT_FOLDER]
"""
import math
import os
import struct
import sys

SIZE = 24

# The standard 16-colour palette, as letters for the drawings below.
PALETTE = [
    ("K", (0x00, 0x00, 0x00)),  # black
    ("M", (0x80, 0x00, 0x00)),  # maroon
    ("N", (0x00, 0x80, 0x00)),  # green
    ("O", (0x80, 0x80, 0x00)),  # olive
    ("V", (0x00, 0x00, 0x80)),  # navy
    ("P", (0x80, 0x00, 0x80)),  # purple
    ("T", (0x00, 0x80, 0x80)),  # teal
    ("S", (0xC0, 0xC0, 0xC0)),  # silver: the button face
    ("G", (0x80, 0x80, 0x80)),  # grey
    ("R", (0xFF, 0x00, 0x00)),  # red
    ("L", (0x00, 0xFF, 0x00)),  # lime
    ("Y", (0xFF, 0xFF, 0x00)),  # yellow
    ("B", (0x00, 0x00, 0xFF)),  # blue
    ("F", (0xFF, 0x00, 0xFF)),  # fuchsia
    ("A", (0x00, 0xFF, 0xFF)),  # aqua (cyan)
    ("W", (0xFF, 0xFF, 0xFF)),  # white
]
INDEX = {letter: i for i, (letter, _) in enumerate(PALETTE)}


class Face:
    """A button face: pixels as palette letters, drawn on from the motif functions in the
    24-pixel grid, scale device pixels to each grid pixel."""

    def __init__(self, scale=1):
        self.scale = scale
        self.size = n = SIZE * scale
        self.px = [["S"] * n for _ in range(n)]
        for i in range(n):
            for d in range(scale):
                self.px[d][i] = "W"  # outer light edge, top and left
                self.px[i][d] = "W"
                self.px[n - 1 - d][i] = "K"  # outer dark edge, bottom and right
                self.px[i][n - 1 - d] = "K"
        for i in range(scale, n - scale):
            for d in range(scale, 2 * scale):
                self.px[n - 1 - d][i] = "G"  # inner shadow
                self.px[i][n - 1 - d] = "G"
        for d in range(scale):
            for e in range(scale):
                self.px[d][n - 1 - e] = "K"
                self.px[n - 1 - d][e] = "K"

    def put(self, x, y, c):
        """Colours one device pixel, inside the button's edges."""
        margin = 2 * self.scale
        if margin <= x < self.size - margin and margin <= y < self.size - margin:
            self.px[y][x] = c

    def shape(self, inside, fill, outline=None):
        """Fills the pixels whose centre inside(x, y) accepts (x, y in the 24-pixel grid);
        outline colours the pixels of the shape within one grid pixel of the outside (a
        crisp border as wide at every scale)."""
        s = self.scale
        mask = {(x, y) for y in range(self.size) for x in range(self.size)
                if inside((x + 0.5) / s, (y + 0.5) / s)}
        steps = [(dx * k, dy * k) for k in range(1, s + 1) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))]
        for (x, y) in mask:
            edge = any((x + dx, y + dy) not in mask for dx, dy in steps)
            self.put(x, y, outline if (outline and edge) else fill)

    def art(self, left, top, rows):
        """Pixel art in the 24-pixel grid: one letter a grid pixel, '.' leaves the face."""
        s = self.scale
        for dy, row in enumerate(rows):
            for dx, c in enumerate(row):
                if c != ".":
                    for i in range(s):
                        for j in range(s):
                            self.put((left + dx) * s + i, (top + dy) * s + j, c)


# ---- geometry -----------------------------------------------------------------------------

def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            (xi, yi), (xj, yj) = points[i], points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rect(x0, y0, x1, y1):  # pixels x0..x1, y0..y1 inclusive
    return lambda x, y: x0 <= x < x1 + 1 and y0 <= y < y1 + 1


def segment(ax, ay, bx, by, width):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= width / 2
    return inside


def union(*parts):
    return lambda x, y: any(p(x, y) for p in parts)


def arc(cx, cy, r_in, r_out, start, end):
    """The ring between the radii, from angle start to end (degrees, clockwise from the
    right, as y grows downwards)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return r_in <= d <= r_out and (a - start) % 360 <= (end - start) % 360
    return inside


# ---- motifs -------------------------------------------------------------------------------

def play(f):
    f.shape(polygon([(8, 5), (8, 19), (17, 12)]), "K")


def pause(f):
    f.shape(rect(7, 6, 9, 17), "K")
    f.shape(rect(14, 6, 16, 17), "K")


def previous(f):
    f.shape(rect(4, 6, 5, 17), "K")
    f.shape(polygon([(13, 6), (13, 18), (6, 12)]), "K")
    f.shape(polygon([(20, 6), (20, 18), (13, 12)]), "K")


def next_(f):
    f.shape(polygon([(4, 6), (4, 18), (11, 12)]), "K")
    f.shape(polygon([(11, 6), (11, 18), (18, 12)]), "K")
    f.shape(rect(18, 6, 19, 17), "K")


def quit_(f):
    f.shape(union(segment(6, 6, 18, 18, 3.2), segment(18, 6, 6, 18, 3.2)), "K")


def config(f):
    f.shape(disc(12, 12, 8), "M", "K")
    f.art(8, 7, [".RR", "RR", "R"])  # a glint, so the disc reads as round


def navigation(f):
    if f.scale > 1:  # the pointing hand as shapes: palm and thumb, then each finger over it
        f.shape(union(polygon([(8, 11), (20, 11), (20, 16), (17.5, 20.5), (10, 20.5), (7.5, 17)]),
                      segment(4.8, 12.6, 9, 16.8, 3.2)), "W", "K")
        for x, top, width in ((18.2, 10.6, 3.6), (15.4, 9.4, 3.8), (12.6, 8.6, 3.8), (9.6, 3.6, 3.4)):
            f.shape(segment(x, top, x, 14.5, width), "W", "K")
        f.shape(rect(8.6, 13.6, 19, 16), "W")  # the fingers join the palm without a line
        return
    f.art(3, 2, [
        "......KK.........",
        ".....KWWK........",
        ".....KWWK........",
        ".....KWWK........",
        ".....KWWK........",
        ".....KWWKKK......",
        ".....KWWKWWKKK...",
        ".....KWWKWWKWWKK.",
        ".KKK.KWWKWWKWWKWK",
        "KWWWKKWWWWWWWWKWK",
        "KWWWWKWWWWWWWWWWK",
        ".KWWWWWWWWWWWWWWK",
        "..KWWWWWWWWWWWWWK",
        "...KWWWWWWWWWWWWK",
        "....KWWWWWWWWWWK.",
        ".....KWWWWWWWWWK.",
        "......KWWWWWWWK..",
        "......KKKKKKKKK..",
    ])


def help_(f):
    if f.scale > 1:  # the pixel art is tuned for 24 pixels; larger, the shapes
        f.shape(union(arc(12, 7.5, 2.2, 5.6, 160, 60), segment(15.4, 10.6, 12.5, 13.6, 3.4),
                      rect(11, 13, 13.9, 15.9)), "Y", "K")
        f.shape(rect(11, 17, 13.9, 19.9), "Y", "K")
        return
    f.art(6, 2, [
        "...KKKKKK...",
        "..KYYYYYYK..",
        ".KYYYYYYYYK.",
        "KYYYKKKKYYYK",
        "KYYK....KYYK",
        ".KK.....KYYK",
        ".......KYYYK",
        "......KYYYK.",
        ".....KYYYK..",
        "....KYYYK...",
        "....KYYK....",
        "....KYYK....",
        "....KKKK....",
        "............",
        "....KKKK....",
        "....KYYK....",
        "....KYYK....",
        "....KKKK....",
    ])


def back(f):
    f.shape(polygon([(3, 12), (11, 4), (11, 9), (20, 9), (20, 15), (11, 15), (11, 20)]), "A", "T")


def forward(f):
    f.shape(polygon([(21, 12), (13, 4), (13, 9), (4, 9), (4, 15), (13, 15), (13, 20)]), "A", "T")


def stop(f):
    f.shape(disc(12, 12, 8.5), "R", "M")
    f.shape(union(segment(8.5, 8.5, 15.5, 15.5, 2.4), segment(15.5, 8.5, 8.5, 15.5, 2.4)), "W")


def reload(f):
    f.shape(polygon([(3, 2), (15, 2), (21, 8), (21, 22), (3, 22)]), "W", "K")
    f.art(15, 3, ["K", "KK", "KKK", "KKKK", "KKKKK"])  # the folded corner
    if f.scale > 1:  # the arrows as shapes: two arcs, each with its head
        f.shape(union(arc(12, 14, 4.2, 6.2, 200, 335), polygon([(14.9, 12.6), (18.5, 10.9), (17.3, 15.4)]),
                      arc(12, 14, 4.2, 6.2, 20, 155), polygon([(9.1, 15.4), (5.5, 17.1), (6.7, 12.6)])), "N")
        return
    f.art(4, 7, [  # two arrows chasing each other round
        "......NNNN......",
        "....NNNNNNNN....",
        "...NNN....NNN...",
        "..NNN......NNN..",
        "..NN........NN..",
        "..........NNNNNN",
        "..NN.......NNNN.",
        ".NNNN.......NN..",
        "NNNNNN..........",
        "..NN........NN..",
        "..NNN......NNN..",
        "...NNN....NNN...",
        "....NNNNNNNN....",
        "......NNNN......",
    ])


def home(f):
    f.shape(rect(6, 11, 17, 20), "W", "K")
    f.shape(rect(10, 14, 13, 20), "Y", "K")
    f.shape(polygon([(2.5, 12.5), (12, 3), (21.5, 12.5)]), "Y", "K")
    f.shape(rect(15, 4, 16, 7), "M", "K")  # chimney


BUTTONS = [
    ("ToolRunPlay", play), ("ToolRunPause", pause), ("ToolRunPrevious", previous),
    ("ToolRunNext", next_), ("ToolRunQuit", quit_), ("ToolRunConfig", config),
    ("ToolRunNavigation", navigation), ("ToolRunHelp", help_),
    ("ToolNavBack", back), ("ToolNavForward", forward), ("ToolNavStop", stop),
    ("ToolNavReload", reload), ("ToolNavHome", home), ("ToolNavPlay", play),
    ("ToolNavQuit", quit_), ("ToolNavConfig", config), ("ToolNavHelp", help_),
]


def bmp_bytes(face):
    n = face.size
    row_bytes = n // 2  # 4 bits a pixel; 12 or 24 bytes, already a multiple of 4
    pixels = bytearray()
    for y in range(n - 1, -1, -1):  # bottom-up
        row = face.px[y]
        for x in range(0, n, 2):
            pixels.append(INDEX[row[x]] << 4 | INDEX[row[x + 1]])
    palette = b"".join(bytes((b, g, r, 0)) for _, (r, g, b) in PALETTE)
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, n, n, 1, 4, 0, row_bytes * n, 3780 * face.scale,
                       3780 * face.scale, 16, 16)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + palette + bytes(pixels)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "src", "toolbars", "images")
    os.makedirs(out, exist_ok=True)
    for name, draw in BUTTONS:
        for scale, suffix in ((1, ""), (2, "@2x")):
            face = Face(scale)
            draw(face)
            with open(os.path.join(out, name + suffix + ".bmp"), "wb") as fh:
                fh.write(bmp_bytes(face))


if __name__ == "__main__":
    main()

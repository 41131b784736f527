#!/usr/bin/env python3
"""Art sources of Velsker Vidurezar, drawn in code.

This script paints every picture of the game from scratch and writes:

  resources/palette.txt            the 256-colour palette (readable ramps)
  resources/images/*.png           indexed PNGs (8 bit, colour type 3) whose
                                   PLTE is exactly that palette

  font-strip.png         752x14   94 glyphs, 8 columns each, transparent 253
  overlay-end.png        424x300  "GAME OVER" lettering over transparency
  overlay-title.png      424x300  title lettering and the space-key prompt
  background.png         424x300  the bar room with its four counters
  mug.png                18x19    icon of one warning left
  digit-0..9.png         12x15    score digits on the score plaque colour
  bartender-0..4.png     66/75/52/71/60 x 104: reaching for the tap, pushing
                                   a glass, lost, cheering, standing ready
  glass-*.png            54x41    full, empty, broken full, broken empty
  guest-G-P.png          64x72    looks G 0..4, walk frames P 0/1, drinking 2
  banner-a/b.png, tile-a1/a2/b1/b2.png   signs and wall/floor tiles

Rerun with `python3 tools/art/make_art.py [OUT_DIR]` from anywhere (into
resources/ unless a folder is given); the output is
fully deterministic (no randomness beyond a fixed hash, zlib level 9), so an
unchanged script rewrites byte-identical files.

Conventions: index 253 is transparency and never a visible colour; entry 0
is white and entry 1 is (238, 238, 238).  Figures are built from filled
shapes, each shaded automatically from the upper left with two or three
steps of its ramp, and get a one-pixel outline in the darkest step of the
ramp they touch.  The room itself has no outlines.  Only the Python
standard library is used.
"""

import math
import os
import sys
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
RES = os.path.join(ROOT, "resources")
IMG = os.path.join(RES, "images")
T = 253  # transparent index

# ---------------------------------------------------------------------------
# Palette: ramps dark to light, step 0 is always dark enough to be an outline.
# ---------------------------------------------------------------------------

RAMP_DEFS = [
    # name, first index, steps, anchor colours (dark .. light)
    ("grey", 2, 10, ["16141a", "4a4852", "8a8890", "c8c6ce", "f4f2f8"]),
    ("wood", 12, 12, ["24100a", "502a14", "7e4c26", "ac7640", "d8a868", "f4d8a4"]),
    ("brass", 24, 8, ["36220a", "7a5414", "c4901e", "f0d060", "fff6c0"]),
    ("amber", 32, 8, ["401806", "8e4208", "d4800e", "f4b42a", "ffe488"]),
    ("foam", 40, 6, ["4a3c26", "a8966c", "e0d2aa", "f8f0d8", "fffcf2"]),
    ("glass", 46, 6, ["26323e", "607888", "a4bccb", "d8eaf2", "f8feff"]),
    ("skin-fair", 52, 7, ["40200f", "8e5238", "d49474", "f4c6a4", "ffeedc"]),
    ("skin-tan", 59, 7, ["32180c", "724022", "b07446", "dca66c", "f6d2a0"]),
    ("skin-dark", 66, 7, ["1a0c06", "442412", "72462a", "a06c48", "c8966c"]),
    ("hair-blond", 73, 6, ["3e2c0c", "8e6a22", "d2aa46", "f6de8a"]),
    ("hair-brown", 79, 6, ["180c06", "442612", "744624", "a67848"]),
    ("hair-black", 85, 6, ["08080c", "1e1c26", "383646", "625f74"]),
    ("hair-red", 91, 6, ["340a04", "822608", "c65016", "f08c3c"]),
    ("hair-grey", 97, 6, ["303036", "72727a", "b4b4bc", "eeeef2"]),
    ("green", 103, 8, ["0a2410", "1e6226", "44a040", "9cdc7c"]),
    ("blue", 111, 8, ["0a1234", "1c387e", "3a68c4", "9ec4f6"]),
    ("red", 119, 8, ["30060a", "7c1218", "c42e2a", "f6846c"]),
    ("loden", 127, 8, ["161c12", "3a482a", "627246", "a2ae7a"]),
    ("purple", 135, 8, ["1c0a2c", "4a226c", "7e4eae", "caa2ea"]),
    ("linen", 143, 8, ["463c34", "8e8474", "d2cab8", "fffcf4"]),
    ("leather", 151, 8, ["20120a", "56321a", "865832", "b8885a"]),
    ("plaster", 159, 10, ["54402e", "86684c", "b49a78", "dcc6a0", "f2e4c4"]),
    ("brick", 169, 10, ["361210", "6a281a", "9e462e", "c8744c", "e6a47c"]),
    ("bottle-green", 179, 8, ["041c0c", "124c28", "288646", "8ad6a0"]),
    ("bottle-brown", 187, 8, ["1c0a04", "562808", "965216", "e0a462"]),
    ("lamp", 195, 6, ["7a4c0c", "d29a2c", "ffe070", "fffcdc"]),
    ("countertop", 201, 8, ["5a3a1a", "9c6e40", "d0a874", "f0dcb0"]),
]
RAMPS = {}


def _hex(s):
    return tuple(int(s[i:i + 2], 16) for i in (0, 2, 4))


def build_palette():
    pal = [(0, 0, 0)] * 256
    names = ["unused"] * 256
    pal[0], names[0] = (255, 255, 255), "white"
    pal[1], names[1] = (238, 238, 238), "paper"
    for name, first, n, anchors in RAMP_DEFS:
        RAMPS[name] = (first, n)
        cols = [_hex(a) for a in anchors]
        for k in range(n):
            t = k / (n - 1) * (len(cols) - 1)
            i = min(int(t), len(cols) - 2)
            f = t - i
            c = tuple(round(cols[i][j] + (cols[i + 1][j] - cols[i][j]) * f) for j in range(3))
            pal[first + k] = c
            names[first + k] = "%s-%d" % (name, k)
    pal[T], names[T] = (255, 0, 255), "transparent"
    return pal, names


PAL, PAL_NAMES = build_palette()


def C(ramp, step):
    first, n = RAMPS[ramp]
    return first + max(0, min(n - 1, step))


def write_palette_txt(path):
    lines = [
        "# Velsker Vidurezar palette: INDEX RRGGBB NAME, one entry a line.",
        "# Written by tools/art/make_art.py; entries not listed are black.",
        "# 0 and 1 are fixed; 253 marks transparency and is never drawn.",
        "# Ramps run dark (step 0, also the outline colour) to light.",
    ]
    for name, first, n, _ in RAMP_DEFS:
        lines.append("# %-13s %3d-%3d" % (name, first, first + n - 1))
    lines.append("# spare          209-252, 254-255")
    for i in range(256):
        if PAL_NAMES[i] == "unused":
            continue
        r, g, b = PAL[i]
        lines.append("%d %02x%02x%02x %s" % (i, r, g, b, PAL_NAMES[i]))
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


# ---------------------------------------------------------------------------
# PNG writer (indexed, 8 bit, filter 0 on every row).
# ---------------------------------------------------------------------------

def _chunk(tag, data):
    body = tag + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, w, h, pix):
    assert len(pix) == w * h, path
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        raw.extend(pix[y * w:(y + 1) * w])
    plte = b"".join(bytes(c) for c in PAL)
    png = (b"\x89PNG\r\n\x1a\n"
           + _chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 3, 0, 0, 0))
           + _chunk(b"PLTE", plte)
           + _chunk(b"IDAT", zlib.compress(bytes(raw), 9))
           + _chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


# ---------------------------------------------------------------------------
# Shapes: sets of (x, y) pixels, tested at pixel centres.
# ---------------------------------------------------------------------------

def rect(x0, y0, x1, y1):
    return {(x, y) for y in range(int(y0), int(y1) + 1) for x in range(int(x0), int(x1) + 1)}


def ell(cx, cy, rx, ry):
    s = set()
    for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
        for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
            dx, dy = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
            if dx * dx + dy * dy <= 1.0:
                s.add((x, y))
    return s


def poly(pts):
    s = set()
    ys = [p[1] for p in pts]
    n = len(pts)
    for y in range(int(min(ys)) - 1, int(max(ys)) + 2):
        yc = y + 0.5
        xs = []
        for i in range(n):
            (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % n]
            if (y0 <= yc < y1) or (y1 <= yc < y0):
                xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
        xs.sort()
        for a, b in zip(xs[0::2], xs[1::2]):
            for x in range(int(math.floor(a)), int(math.ceil(b)) + 1):
                if a <= x + 0.5 <= b:
                    s.add((x, y))
    return s


def cap(x0, y0, x1, y1, r):
    """A stroke of radius r from (x0, y0) to (x1, y1) with round ends."""
    s = set()
    dx, dy = x1 - x0, y1 - y0
    ll = dx * dx + dy * dy or 1e-9
    for y in range(int(min(y0, y1) - r) - 1, int(max(y0, y1) + r) + 2):
        for x in range(int(min(x0, x1) - r) - 1, int(max(x0, x1) + r) + 2):
            px, py = x + 0.5, y + 0.5
            t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / ll))
            qx, qy = x0 + t * dx - px, y0 + t * dy - py
            if qx * qx + qy * qy <= r * r:
                s.add((x, y))
    return s


def shift(s, dx, dy):
    return {(x + dx, y + dy) for x, y in s}


def clip(s, x0, y0, x1, y1):
    return {(x, y) for x, y in s if x0 <= x <= x1 and y0 <= y <= y1}


# ---------------------------------------------------------------------------
# Figures: shaded shapes over transparency, outlined at the end.
# ---------------------------------------------------------------------------

class Fig:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.col = [None] * (w * h)
        self.ramp = [None] * (w * h)

    def _put(self, x, y, ramp, step):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.col[y * self.w + x] = C(ramp, step)
            self.ramp[y * self.w + x] = ramp

    def opaque(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h and self.col[y * self.w + x] is not None

    def fill(self, s, ramp, base, shade=True, line=False, pattern=None):
        """Paint shape s with ramp step base, lit from the upper left.

        line draws a dark seam where the shape borders earlier paint, so an
        arm in front of a body stays readable.  pattern(x, y) may return
        (ramp, base) to vary the cloth (stripes, checks)."""
        if not s:
            return
        xs = [p[0] for p in s]
        ys = [p[1] for p in s]
        x0, y0 = min(xs), min(ys)
        bw, bh = max(xs) - x0 + 1, max(ys) - y0 + 1
        seams = []
        for (x, y) in s:
            r, b = (ramp, base)
            if pattern:
                r, b = pattern(x, y) or (ramp, base)
            st = b
            if shade:
                lit = (x - 1, y) not in s or (x, y - 1) not in s
                dark = (x + 1, y) not in s or (x, y + 1) not in s
                u = (x - x0 + 0.5) / bw + (y - y0 + 0.5) / bh
                if u > 1.3:
                    st = b - 1
                if dark and not lit:
                    st = b - 2 if u > 1.3 else b - 1
                elif lit and not dark:
                    st = b + 1
                first, n = RAMPS[r]
                st = max(1, min(n - 1, st))
            if line:
                for (nx, ny) in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                    if (nx, ny) not in s and self.opaque(nx, ny) and self.ramp[ny * self.w + nx] != r:
                        seams.append((x, y, r))
                        break
            self._put(x, y, r, st)
        for x, y, r in seams:
            self._put(x, y, r, 0)

    def dot(self, pts, ramp, step):
        for x, y in pts:
            self._put(x, y, ramp, step)

    def pixels(self, outline=True):
        w, h = self.w, self.h
        out = [T if c is None else c for c in self.col]
        if outline:
            for y in range(h):
                for x in range(w):
                    if self.col[y * w + x] is not None:
                        continue
                    for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                        if self.opaque(nx, ny):
                            out[y * w + x] = C(self.ramp[ny * w + nx], 0)
                            break
        return out


# ---------------------------------------------------------------------------
# Lettering: one 5x7 design for the font strip, the digits and the overlays.
# ---------------------------------------------------------------------------

G = {}


def _g(chars, rows):
    for ch, r in zip(chars, rows):
        G[ch] = r


_g("0123456789", [
    ".XXX. X...X X..XX X.X.X XX..X X...X .XXX.", "..X.. .XX.. ..X.. ..X.. ..X.. ..X.. .XXX.",
    ".XXX. X...X ....X ...X. ..X.. .X... XXXXX", "XXXXX ...X. ..X.. ...X. ....X X...X .XXX.",
    "...X. ..XX. .X.X. X..X. XXXXX ...X. ...X.", "XXXXX X.... XXXX. ....X ....X X...X .XXX.",
    "..XX. .X... X.... XXXX. X...X X...X .XXX.", "XXXXX ....X ...X. ..X.. .X... .X... .X...",
    ".XXX. X...X X...X .XXX. X...X X...X .XXX.", ".XXX. X...X X...X .XXXX ....X ...X. .XX.."])
_g(":#.+-*/=, ", [
    "..... .XX.. .XX.. ..... .XX.. .XX.. .....", ".X.X. .X.X. XXXXX .X.X. XXXXX .X.X. .X.X.",
    "..... ..... ..... ..... ..... .XX.. .XX..", "..... ..X.. ..X.. XXXXX ..X.. ..X.. .....",
    "..... ..... ..... XXXXX ..... ..... .....", "..... X.X.X .XXX. XXXXX .XXX. X.X.X .....",
    "....X ....X ...X. ..X.. .X... X.... X....", "..... ..... XXXXX ..... XXXXX ..... .....",
    "..... ..... ..... ..... .XX.. ..X.. .X...", "..... ..... ..... ..... ..... ..... ....."])
# lower case: 7 rows down to the base line, then up to two descender rows
_g("abcdefghijklmnopqrstuvwxyz", [
    "..... ..... .XXX. ....X .XXXX X...X .XXXX", "X.... X.... XXXX. X...X X...X X...X XXXX.",
    "..... ..... .XXX. X.... X.... X...X .XXX.", "....X ....X .XXXX X...X X...X X...X .XXXX",
    "..... ..... .XXX. X...X XXXXX X.... .XXX.", "..XX. .X..X .X... XXX.. .X... .X... .X...",
    "..... ..... .XXXX X...X X...X X...X .XXXX ....X .XXX.", "X.... X.... XXXX. X...X X...X X...X X...X",
    "..X.. ..... .XX.. ..X.. ..X.. ..X.. .XXX.", "...X. ..... ..XX. ...X. ...X. ...X. ...X. X..X. .XX..",
    "X.... X.... X..X. X.X.. XX... X.X.. X..X.", ".XX.. ..X.. ..X.. ..X.. ..X.. ..X.. .XXX.",
    "..... ..... XX.X. X.X.X X.X.X X.X.X X.X.X", "..... ..... XXXX. X...X X...X X...X X...X",
    "..... ..... .XXX. X...X X...X X...X .XXX.", "..... ..... XXXX. X...X X...X X...X XXXX. X.... X....",
    "..... ..... .XXXX X...X X...X X...X .XXXX ....X ....X", "..... ..... X.XX. XX..X X.... X.... X....",
    "..... ..... .XXXX X.... .XXX. ....X XXXX.", ".X... .X... XXX.. .X... .X... .X..X ..XX.",
    "..... ..... X...X X...X X...X X..XX .XX.X", "..... ..... X...X X...X X...X .X.X. ..X..",
    "..... ..... X...X X...X X.X.X X.X.X .X.X.", "..... ..... X...X .X.X. ..X.. .X.X. X...X",
    "..... ..... X...X X...X X...X X...X .XXXX ....X .XXX.", "..... ..... XXXXX ...X. ..X.. .X... XXXXX"])
_g("!?\"'()&@~_\\<>;[]", [
    "..X.. ..X.. ..X.. ..X.. ..X.. ..... ..X..", ".XXX. X...X ....X ...X. ..X.. ..... ..X..",
    ".X.X. .X.X. ..... ..... ..... ..... .....", "..X.. ..X.. ..... ..... ..... ..... .....",
    "...X. ..X.. .X... .X... .X... ..X.. ...X.", ".X... ..X.. ...X. ...X. ...X. ..X.. .X...",
    ".XX.. X..X. X.X.. .X... X.X.X X..X. .XX.X", ".XXX. X...X X.XXX X.X.X X.XXX X.... .XXX.",
    "..... ..... .X... X.X.X ...X. ..... .....", "..... ..... ..... ..... ..... ..... ..... XXXXX",
    "X.... X.... .X... ..X.. ...X. ....X ....X", "...X. ..X.. .X... X.... .X... ..X.. ...X.",
    ".X... ..X.. ...X. ....X ...X. ..X.. .X...", "..... .XX.. .XX.. ..... .XX.. ..X.. .X...",
    ".XXX. .X... .X... .X... .X... .X... .XXX.", ".XXX. ...X. ...X. ...X. ...X. ...X. .XXX."])
_g("ABCDEFGHIJKLMNOPQRSTUVWXYZ", [
    ".XXX. X...X X...X XXXXX X...X X...X X...X", "XXXX. X...X X...X XXXX. X...X X...X XXXX.",
    ".XXX. X...X X.... X.... X.... X...X .XXX.", "XXX.. X..X. X...X X...X X...X X..X. XXX..",
    "XXXXX X.... X.... XXXX. X.... X.... XXXXX", "XXXXX X.... X.... XXXX. X.... X.... X....",
    ".XXX. X...X X.... X.XXX X...X X...X .XXXX", "X...X X...X X...X XXXXX X...X X...X X...X",
    ".XXX. ..X.. ..X.. ..X.. ..X.. ..X.. .XXX.", "..XXX ...X. ...X. ...X. ...X. X..X. .XX..",
    "X...X X..X. X.X.. XX... X.X.. X..X. X...X", "X.... X.... X.... X.... X.... X.... XXXXX",
    "X...X XX.XX X.X.X X.X.X X...X X...X X...X", "X...X X...X XX..X X.X.X X..XX X...X X...X",
    ".XXX. X...X X...X X...X X...X X...X .XXX.", "XXXX. X...X X...X XXXX. X.... X.... X....",
    ".XXX. X...X X...X X...X X.X.X X..X. .XX.X", "XXXX. X...X X...X XXXX. X.X.. X..X. X...X",
    ".XXXX X.... X.... .XXX. ....X ....X XXXX.", "XXXXX ..X.. ..X.. ..X.. ..X.. ..X.. ..X..",
    "X...X X...X X...X X...X X...X X...X .XXX.", "X...X X...X X...X X...X .X.X. .X.X. ..X..",
    "X...X X...X X...X X.X.X X.X.X X.X.X .X.X.", "X...X X...X .X.X. ..X.. .X.X. X...X X...X",
    "X...X X...X .X.X. ..X.. ..X.. ..X.. ..X..", "XXXXX ....X ...X. ..X.. .X... X.... XXXXX"])
for k in G:
    G[k] = G[k].split()


def glyph_rows(ch):
    """Rows of a glyph on an 11-row grid: 2 accent rows, 7 body rows, 2 below."""
    acc = {"\xe5": ("a", ["", "..X..", ".X.X.", "..X.."]),
           "\xe4": ("a", ["", "", ".X.X."]),
           "\xf6": ("o", ["", "", ".X.X."]),
           "\xc5": ("A", ["..X..", ".X.X.", "..X.."]),
           "\xc4": ("A", [".X.X."]),
           "\xd6": ("O", [".X.X."])}
    grid = ["....."] * 11
    if ch in acc:
        base, marks = acc[ch]
        body = G[base]
        if base.isupper() and len(marks) == 3:
            body = body[1:]  # the ring sits on a shortened capital
            for i, r in enumerate(body):
                grid[3 + i] = r
        else:
            for i, r in enumerate(body):
                grid[2 + i] = r
        for i, r in enumerate(marks):
            if r:
                grid[i] = r
        return grid
    for i, r in enumerate(G[ch]):
        grid[2 + i] = r
    return grid


FONT_ORDER = ("0123456789" + ":#.+-*/=, " + "abcdefghijklmnopqrstuvwxyz" + "\xe5\xe4\xf6"
              + "!?\"'()&@~_\\<>;[]" + "ABCDEFGHIJKLMNOPQRSTUVWXYZ" + "\xc5\xc4\xd6")
assert len(FONT_ORDER) == 94


def make_font_strip():
    w, h = 8 * 94, 14
    f = Fig(w, h)
    for gi, ch in enumerate(FONT_ORDER):
        rows = glyph_rows(ch)
        s = set()
        for r, row in enumerate(rows):
            for c, v in enumerate(row):
                if v == "X":
                    s.add((gi * 8 + 1 + c, 1 + r))
                    s.add((gi * 8 + 2 + c, 1 + r))  # bold: doubled to the right
        for (x, y) in s:
            f._put(x, y, "linen", 6 if y < 6 else 5)
    # outline in a dark brown, kept inside each 8-column cell
    out = [T if c is None else c for c in f.col]
    for y in range(h):
        for x in range(w):
            if f.col[y * w + x] is not None:
                continue
            cell = x // 8
            for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if nx // 8 == cell and f.opaque(nx, ny):
                    out[y * w + x] = C("wood", 0)
                    break
    return w, h, out


def big_text(fig, text, x0, y0, s, ramp, outline_ramp="wood", gap=1, joined=False):
    """Chunky lettering: each design pixel an s x s block, lit from the top,
    with a 2-pixel outline and a drop shadow towards the lower right.

    joined bridges design pixels that touch only at a corner with a solid
    diagonal, so a V or the leg of an R is one stroke with one outline
    rather than a staircase of blocks."""
    blocks = set()
    x = x0
    for ch in text:
        if ch == " ":
            x += 4 * s
            continue
        rows = G[ch]

        def on(c, r):
            return 0 <= r < len(rows) and 0 <= c < 5 and rows[r][c] == "X"

        for r, row in enumerate(rows):
            for c, v in enumerate(row):
                if v != "X":
                    continue
                bx, by = x + c * s, y0 + r * s
                blocks |= rect(bx, by, bx + s - 1, by + s - 1)
                if not joined:
                    continue
                if on(c + 1, r + 1) and not on(c + 1, r) and not on(c, r + 1):
                    blocks |= poly([(bx, by), (bx + s, by), (bx + 2 * s, by + s), (bx + 2 * s, by + 2 * s),
                                    (bx + s, by + 2 * s), (bx, by + s)])
                if on(c - 1, r + 1) and not on(c - 1, r) and not on(c, r + 1):
                    blocks |= poly([(bx, by), (bx + s, by), (bx + s, by + s), (bx, by + 2 * s),
                                    (bx - s, by + 2 * s), (bx - s, by + s)])
        x += (5 + gap) * s
    th = max(2, s // 3)
    ring = set()
    for (bx, by) in blocks:
        for dy in range(-th, th + 1):
            for dx in range(-th, th + 1):
                if abs(dx) + abs(dy) <= th + 1:
                    ring.add((bx + dx, by + dy))
    shadow = shift(ring, th, th) - ring
    fig.dot(shadow, outline_ramp, 0)
    fig.dot(ring - blocks, outline_ramp, 1)
    h = 7 * s
    for (bx, by) in blocks:
        t = (by - y0) / h
        st = 6 if t < 0.2 else 5 if t < 0.55 else 4 if t < 0.8 else 3
        if (bx - 1, by) not in blocks or (bx, by - 1) not in blocks:
            st += 1
        fig._put(bx, by, ramp, st)
    return x - gap * s


def text_width(text, s, gap=1):
    wdt = 0
    for ch in text:
        wdt += 4 * s if ch == " " else (5 + gap) * s
    return wdt - gap * s


def text_plate(f, x0, y0, x1, y1):
    """A dark wooden plate with rounded corners and a brass rim, laid behind
    overlay words so they read over the busy room."""
    r = 6
    inner = rect(x0 + r, y0, x1 - r, y1) | rect(x0, y0 + r, x1, y1 - r)
    for cx_, cy_ in ((x0 + r, y0 + r), (x1 - r, y0 + r), (x0 + r, y1 - r), (x1 - r, y1 - r)):
        inner |= ell(cx_ + 0.5, cy_ + 0.5, r + 0.5, r + 0.5)
    f.dot(inner, "brass", 2)
    core = {(x, y) for (x, y) in inner
            if all(n in inner for n in ((x - 2, y), (x + 2, y), (x, y - 2), (x, y + 2)))}
    f.dot(core, "wood", 1)


def make_overlay_end():
    f = Fig(424, 300)
    s = 7
    gw = text_width("GAME", s)
    text_plate(f, (424 - gw) // 2 - 16, 58, (424 + gw) // 2 + 16, 202)
    big_text(f, "GAME", (424 - gw) // 2, 70, s, "red", joined=True)
    big_text(f, "OVER", (424 - text_width("OVER", s)) // 2, 140, s, "red", joined=True)
    # a broken mug between the words' ends, as a small emblem
    mug = glass_fig("broken-full")
    paste(f, mug, 185, 212)
    return f.pixels(outline=False)


def draw_key(f, x0, y0, x1, y1):
    f.dot(rect(x0 + 2, y1 + 1, x1 + 3, y1 + 4), "grey", 0)        # shadow
    f.dot(rect(x0, y0 + 1, x1, y1) | rect(x0 + 1, y0, x1 - 1, y1 + 1), "grey", 1)
    f.dot(rect(x0 + 1, y0 + 1, x1 - 1, y1), "grey", 4)              # sides
    f.dot(rect(x0 + 4, y0 + 3, x1 - 4, y1 - 6), "grey", 8)          # key top
    f.dot(rect(x0 + 4, y0 + 3, x1 - 4, y0 + 3), "grey", 9)
    f.dot(rect(x0 + 4, y0 + 3, x0 + 4, y1 - 6), "grey", 9)
    f.dot(rect(x0 + 4, y1 - 6, x1 - 4, y1 - 6), "grey", 6)


def make_overlay_title():
    f = Fig(424, 300)
    s = 7
    # the name on its plate, well below the sign hanging from the ceiling beam
    vw = text_width("VIDUREZAR", 6)
    text_plate(f, (424 - vw) // 2 - 14, 35, (424 + vw) // 2 + 14, 161)
    big_text(f, "VELSKER", (424 - text_width("VELSKER", s)) // 2, 44, s, "brass", joined=True)
    s = 6
    big_text(f, "VIDUREZAR", (424 - vw) // 2, 106, s, "brass", joined=True)
    # the prompt: a drawn space bar with its name on it, and a pointing arrow
    kx0, ky0, kx1, ky1 = 112, 186, 312, 236
    draw_key(f, kx0, ky0, kx1, ky1)
    s = 4
    tw = text_width("SPACE", s)
    big_text(f, "SPACE", (kx0 + kx1 - tw) // 2, ky0 + 10, s, "blue", outline_ramp="blue")
    for side in (-1, 1):
        cx = 212 + side * 128
        tip = ky0 + 22
        arrow = poly([(cx + side * 20, tip - 10), (cx + side * 20, tip + 10), (cx - side * 2, tip)])
        arrow |= rect(min(cx + side * 20, cx + side * 32), tip - 4, max(cx + side * 20, cx + side * 32), tip + 4)
        f.fill(arrow, "brass", 4)
    out = f.pixels(outline=True)
    return out


def paste(dst, src, ox, oy):
    for y in range(src.h):
        for x in range(src.w):
            c = src.col[y * src.w + x]
            if c is not None:
                dst._put(ox + x, oy + y, src.ramp[y * src.w + x], c - RAMPS[src.ramp[y * src.w + x]][0])


# ---------------------------------------------------------------------------
# Glasses and the mug icon
# ---------------------------------------------------------------------------

def mug_body(f, x0, y0, w, h, fill_kind):
    """A tall mug with a handle on the right.  fill_kind: full/empty."""
    body = rect(x0, y0, x0 + w - 1, y0 + h - 1)
    hb = y0 + h // 2 + 2
    r = 1.3 if h > 14 else 1.0
    handle = (cap(x0 + w - 1, y0 + 4, x0 + w + 2, y0 + 4, r) | cap(x0 + w + 3, y0 + 5, x0 + w + 3, hb - 1, r)
              | cap(x0 + w + 2, hb, x0 + w - 1, hb, r))
    handle = handle - body
    f.fill(handle, "glass", 3)
    if fill_kind == "full":
        f.fill(body, "amber", 4)
        f.dot(rect(x0 + 1, y0 + 2, x0 + 2, y0 + h - 3), "amber", 7)   # glass highlight
        f.dot(rect(x0 + w - 2, y0 + 1, x0 + w - 1, y0 + h - 1), "amber", 2)
        for bx, by in ((x0 + w // 2, y0 + h - 5), (x0 + w // 2 + 2, y0 + h // 2), (x0 + w // 2 - 1, y0 + 6)):
            f.dot({(bx, by)}, "amber", 6)
        foam = ell(x0 + w / 2, y0 + 1, w / 2 + (2 if w > 12 else 1), 4) | ell(x0 + 3, y0 - 1, 4, 3) | ell(x0 + w - 4, y0, 4, 3)
        foam |= cap(x0 + w - 2, y0, x0 + w - 1, y0 + 4, 1.6)  # a drip down the side
        f.fill(foam, "foam", 3)
    else:
        f.fill(body, "glass", 3)
        f.dot(rect(x0 + 1, y0 + 1, x0 + w - 2, y0 + 2), "foam", 3)     # film of foam
        f.dot({(x0 + 3, y0 + 3), (x0 + 6, y0 + 3), (x0 + w - 4, y0 + 4)}, "foam", 2)
        f.dot(rect(x0 + 1, y0 + h - 3, x0 + w - 2, y0 + h - 2), "amber", 4)  # last drop
        f.dot(rect(x0 + 1, y0 + 2, x0 + 2, y0 + h - 4), "glass", 5)
    f.dot(rect(x0, y0 + h - 1, x0 + w - 1, y0 + h - 1), "glass", 2)      # thick base


def glass_fig(kind):
    f = Fig(54, 41)
    bx, base = 18, 37   # mug left edge and the row it stands on (the counter)
    if kind == "full":
        mug_body(f, bx, base - 22, 15, 23, "full")
    elif kind == "empty":
        mug_body(f, bx, base - 22, 15, 23, "empty")
    elif kind == "broken-full":
        # smashed at the door end: a bright crack flash where the mug burst,
        # shards and drops flying, the broken foot standing in a wide amber
        # puddle that drips over the counter's edge.  On the foot's row
        # everything stays right of column 19, which is over the counter top.
        flash = set()
        fx, fy = 33, base - 15
        for ang in range(0, 360, 45):
            a = math.radians(ang + 22)
            ln = 11 if ang % 90 == 0 else 7
            flash |= cap(fx, fy, fx + math.cos(a) * ln, fy + math.sin(a) * ln * 0.8, 0.9)
        f.fill(flash | ell(fx, fy, 4.5, 4), "lamp", 4, shade=False)
        f.dot(ell(fx, fy, 2.5, 2.2), "lamp", 5)
        puddle = ell(37, base - 1, 16.5, 2.5) | ell(27, base - 1.5, 6, 2) | ell(46, base - 1.5, 6, 1.8)
        f.fill(clip(puddle, 21, 0, 53, base), "amber", 4, shade=False)
        f.dot(rect(24, base - 1, 48, base - 1) - {(30, base - 1), (31, base - 1), (41, base - 1)}, "amber", 6)
        f.dot({(28, base - 2), (29, base - 2), (44, base - 2), (45, base - 2)}, "amber", 7)
        # the broken foot of the mug, jagged at the top, beer still in it
        stub = poly([(29, base - 1), (29, base - 8), (31, base - 11), (33, base - 7), (35, base - 10),
                     (37, base - 6), (39, base - 9), (40, base - 1)])
        f.fill(stub, "glass", 3)
        f.dot(rect(30, base - 5, 39, base - 2), "amber", 4)
        f.dot(rect(30, base - 5, 30, base - 2), "amber", 6)
        f.dot(rect(29, base - 1, 40, base - 1), "glass", 2)
        f.fill(ell(34.5, base - 6, 3.5, 1.3), "foam", 4, shade=False)
        # shards and drops thrown out of the flash
        for sh in ([(8, 18), (13, 14), (12, 21)], [(17, 5), (21, 2), (22, 8)], [(44, 3), (50, 6), (45, 9)],
                   [(46, 17), (52, 15), (50, 22)], [(22, 26), (25, 22), (26, 28)], [(41, 25), (45, 23), (44, 28)]):
            f.fill(poly(sh), "glass", 4)
        for (x, y, r) in ((14, 27, 1.6), (9, 31, 1.3), (26, 12, 1.4), (42, 12, 1.6), (51, 29, 1.4), (19, 17, 1.1)):
            f.fill(ell(x, y, r, r * 1.2), "amber", 5)
        f.fill(ell(23, base - 4, 2.5, 1.8) | ell(48, base - 4, 2, 1.5), "foam", 4)
        f.fill(rect(25, base + 2, 25, base + 3) | rect(44, base + 2, 44, base + 2), "amber", 4)   # over the edge
    else:  # broken-empty: a pile of shards with the handle on top, glinting
        # dark-edged shards so the pile reads on the light counter top
        pile = [[(9, 38), (15, 29), (20, 38)], [(17, 38), (22, 24), (29, 31), (27, 38)],
                [(26, 38), (31, 22), (37, 28), (35, 38)], [(33, 38), (39, 27), (45, 38)],
                [(20, 31), (26, 19), (30, 27)], [(30, 27), (35, 17), (39, 26)],
                [(3, 38), (6, 34), (8, 38)], [(46, 38), (49, 34), (51, 38)], [(41, 24), (45, 21), (45, 27)]]
        for i, sh in enumerate(pile):
            f.fill(poly(sh), "glass", 2 + (i % 3), line=True)
        f.fill(cap(25, 15, 29, 20, 2.3) - cap(25, 16, 28, 19, 1.0), "glass", 3, line=True)   # the handle
        f.dot(rect(20, 37, 34, 37), "amber", 4)    # the last drops under the pile
        f.fill(ell(13, 37, 2.5, 1) | ell(40, 37, 2.5, 1), "foam", 4, shade=False)
        for (x, y) in ((23, 27), (34, 22), (15, 33), (41, 32)):
            f.dot({(x, y), (x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)}, "glass", 5)   # glints
    return f


def make_mug_icon():
    f = Fig(18, 19)
    mug_body(f, 3, 6, 9, 11, "full")
    return f


# ---------------------------------------------------------------------------
# People
# ---------------------------------------------------------------------------

def face(f, cx, cy, skin, look_dir=1, hair=None, moustache=None, beard=None, eyes=True, down=False):
    """Eyes, nose and mouth of a head centred at (cx, cy); look_dir +1 faces
    right, -1 faces left."""
    ex = cx + look_dir * 2
    if eyes:
        if down:
            f.dot({(ex - 3, cy + 1), (ex - 2, cy + 1), (ex + 2, cy + 1), (ex + 3, cy + 1)}, "hair-black", 1)
        else:
            f.dot({(ex - 3, cy), (ex + 2, cy), (ex - 3, cy - 1), (ex + 2, cy - 1)}, "hair-black", 0)
            f.dot({(ex - 2, cy - 1), (ex + 3, cy - 1)}, "linen", 7)
    f.dot({(cx + look_dir * 5, cy + 2), (cx + look_dir * 5, cy + 3)}, skin, 2)   # nose shade
    if moustache:
        f.fill(cap(ex - 4, cy + 5, ex + 4, cy + 5, 1.3), moustache, 2, line=False)
    elif not beard:
        f.dot({(ex - 1, cy + 6), (ex, cy + 6), (ex + 1, cy + 6)}, skin, 1)


def bartender_fig(pose):
    """The bartender, drawn so that his shoes end above the counter top of
    the lane below him and every pose has its own outline:
    0 drawing a beer: one hand on the tap's handle, the other holding a mug
      under the spout (the tap is painted in the room at his right);
    1 pushing a full mug along the counter, leaning towards the door, the
      mug standing where a launched glass appears;
    2 lost: head bowed into both hands;
    3 cheering: both arms up, mouth open;
    4 standing ready: hands on the hips."""
    W = {0: 66, 1: 75, 2: 52, 3: 71, 4: 60}[pose]
    f = Fig(W, 104)
    cx = {0: 22, 1: 44, 2: 26, 3: 35, 4: 30}[pose]
    lean = {0: 4, 1: -7, 2: 0, 3: 0, 4: 0}[pose]   # how far the upper body leans
    hx = cx + lean                                   # head centre x
    hy = 19 + (4 if pose == 2 else 0)
    # legs and shoes; the soles end on row 94
    spread = 3 if pose == 1 else 0
    legs = cap(cx - 5, 60, cx - 6 - spread, 86, 4.2) | cap(cx + 5, 60, cx + 6 + spread, 86, 4.2)
    f.fill(legs, "leather", 3)
    shoes = ell(cx - 8 - spread, 90.5, 6, 3.2) | ell(cx + 7 + spread, 90.5, 6, 3.2)
    f.fill(shoes, "hair-black", 3)
    # torso: blue shirt, then a long white apron
    torso = poly([(hx - 13, 31), (hx + 13, 31), (cx + 11, 60), (cx - 11, 60)])
    f.fill(torso, "blue", 4)
    apron = poly([(hx - 8, 40), (hx + 8, 40), (cx + 12, 58), (cx + 13, 78), (cx - 13, 78), (cx - 12, 58)])
    f.fill(apron, "linen", 5)
    f.dot(rect(cx - 12, 57, cx + 12, 58), "linen", 3)   # apron string
    f.dot(cap(hx - 7, 40, hx - 10, 31, 0.8) | cap(hx + 7, 40, hx + 10, 31, 0.8), "linen", 5)
    f.dot(rect(cx - 3, 62, cx + 3, 67), "linen", 3)       # pocket
    f.dot(rect(cx - 3, 62, cx + 3, 62), "linen", 2)
    # arms: (shoulder, elbow, hand) per side, sleeves rolled to the elbow
    shL, shR = (hx - 12, 34), (hx + 12, 34)
    arms = {
        0: [(shL, (hx + 2, 56), (49, 59)), (shR, (hx + 24, 40), (W - 4, 33))],
        1: [(shL, (hx - 16, 43), (28, 48)), (shR, (hx + 18, 44), (hx + 13, 55))],
        2: [(shL, (hx - 14, 46), (hx - 6, hy + 3)), (shR, (hx + 14, 46), (hx + 6, hy + 3))],
        3: [(shL, (hx - 22, 24), (hx - 28, 7)), (shR, (hx + 22, 24), (hx + 28, 7))],
        4: [(shL, (hx - 20, 45), (hx - 12, 55)), (shR, (hx + 20, 45), (hx + 12, 55))],
    }[pose]
    head = ell(hx, hy, 8.5, 9.5)
    ears = ell(hx - 8.5, hy + 1, 2, 2.5) | ell(hx + 8.5, hy + 1, 2, 2.5)

    def draw_arms():
        for sh, el, ha in arms:
            f.fill(cap(sh[0], sh[1], el[0], el[1], 4.0), "blue", 4, line=True)
            f.fill(cap(el[0], el[1], el[0], el[1], 4.2), "blue", 5, line=True)   # rolled cuff
            f.fill(cap(el[0], el[1], ha[0], ha[1], 3.0), "skin-fair", 4, line=True)
            f.fill(ell(ha[0], ha[1], 3.6, 3.6), "skin-fair", 4, line=True)

    if pose == 1:
        # the full mug he pushes, on the counter where the launched glass
        # appears: body from column 12, foot on row 64
        paste(f, glass_fig("full"), 12 - 18, 64 - 38)
    f.fill(rect(hx - 3, 27, hx + 3, 31), "skin-fair", 3)
    f.fill(ears, "skin-fair", 3)
    f.fill(head, "skin-fair", 4)
    f.fill(ell(hx, hy - 7, 9.5, 4) - rect(0, hy - 5, W, 104), "hair-brown", 3)   # hair under the cap
    peak = 1 if pose in (0, 3) else -1      # the cap's peak points the way he looks
    capshape = (ell(hx, hy - 7, 9.5, 6) - rect(0, hy - 5, W, 104)) | \
        poly([(hx - 10, hy - 6), (hx + 10, hy - 6), (hx + 10 + 4 * (peak > 0), hy - 3), (hx - 10 - 4 * (peak < 0), hy - 3)])
    f.fill(capshape, "loden", 4)
    if pose != 2:
        face(f, hx, hy + 1, "skin-fair", look_dir=peak, moustache="hair-brown")
        if pose == 3:
            f.fill(ell(hx + 1, hy + 9, 3, 2), "red", 2)     # cheering mouth
    else:
        f.fill(cap(hx - 6, hy + 6, hx + 6, hy + 6, 1.5), "hair-brown", 2)
    if pose == 0:
        # the mug held under the spout, beer running into it
        mug = rect(52, 56, 61, 69)
        f.fill(cap(51, 59, 48, 59, 1.2) | cap(48, 59, 48, 65, 1.2) | cap(48, 65, 51, 65, 1.2), "glass", 3)
        f.fill(mug, "glass", 3)
        f.dot(rect(53, 62, 60, 68), "amber", 4)
        f.dot(rect(53, 62, 54, 67), "amber", 6)
        f.dot(rect(53, 59, 60, 61), "foam", 4)
        f.dot(rect(58, 52, 59, 58), "amber", 5)          # the stream from the spout
        f.dot(rect(52, 69, 61, 69), "glass", 2)
    draw_arms()
    if pose == 2:
        f.dot({(hx - 8, hy - 11), (hx - 10, hy - 13), (hx + 9, hy - 12), (hx + 11, hy - 14)}, "linen", 7)  # sweat
    return f


# Guest looks: a table of colours and build, drawn by one routine.  Each
# has its own silhouette: rise lifts the head and shoulders (the tall
# gentleman) or lowers them (the stocky farmer), sw and waist are the
# half-widths of the shoulders and of the body at the counter.
LOOKS = [
    dict(name="farmer", skin="skin-tan", hair="hair-blond", shirt="linen", check=True, vest="leather",
         hat="wide", hatramp="hair-blond", beard="hair-brown", shoulders=15, waist=17, rise=3, belly=True),
    dict(name="lady", skin="skin-fair", hair="hair-red", shirt="green", blouse=True, hat="hair",
         shoulders=8, waist=9, rise=0, longhair=True),
    dict(name="sailor", skin="skin-dark", hair="hair-black", shirt="blue", stripes=True, hat="sailor",
         hatramp="linen", scarf="red", shoulders=13, waist=12, rise=1, collar=True),
    dict(name="gentleman", skin="skin-fair", hair="hair-grey", shirt="purple", suit=True, hat="bowler",
         hatramp="hair-black", moustache="hair-grey", shoulders=10, waist=9, rise=-4),
    dict(name="bandsman", skin="skin-fair", hair="hair-blond", shirt="red", uniform=True, hat="feather",
         hatramp="loden", moustache="hair-blond", tuba=True, shoulders=12, waist=12, rise=2),
]


def guest_fig(look, pose):
    L = LOOKS[look]
    f = Fig(64, 72)
    cut = 64                      # last row of the body: the counter hides the rest
    bob = {0: 0, 1: 1, 2: 0}[pose]   # the step lifts the body one pixel
    top = bob + L["rise"]         # everything above the counter moves with it
    cx = 30
    hx, hy = cx + (1 if pose != 2 else -1), 21 + top - (1 if pose == 2 else 0)
    sw = L["shoulders"]
    wst = L["waist"]
    skin = L["skin"]

    def body(s):
        return clip(s, 0, 0, 63, cut)

    if L.get("tuba"):
        # the tuba on the right shoulder, its bell raised above the head
        f.fill(cap(cx + 4, 56, cx + 14, 30 + top, 3.2) | cap(cx + 14, 30 + top, cx + 17, 14 + top, 3.2), "brass", 4)
        bell = poly([(cx + 13, 14 + top), (cx + 21, 14 + top), (cx + 28, 3.5), (cx + 6, 3.5)])
        f.fill(bell | ell(cx + 17, 3.5, 11.5, 2.5), "brass", 4)
        f.fill(ell(cx + 17, 3.5, 9, 1.5), "brass", 0, shade=False)      # the dark mouth
        f.dot(cap(cx + 9, 6, cx + 13, 12 + top, 0.6), "brass", 7)      # highlight
    if L.get("longhair"):
        f.fill(poly([(hx - 10, 16 + top), (hx + 10, 16 + top), (hx + 12, 44 + top), (hx + 6, 48 + top),
                     (hx - 6, 48 + top), (hx - 12, 44 + top)]), L["hair"], 3)

    def pat(x, y):
        if L.get("check"):
            return ("loden", 4) if ((x // 3) + (y // 3)) % 2 == 0 and (x // 3) % 2 == 0 else ("linen", 6)
        if L.get("stripes"):
            return ("linen", 6) if (y // 2) % 2 == 0 else ("blue", 4)
        return None

    if L.get("blouse"):
        # a narrow bodice over a skirt that flares towards the counter
        torso = body(poly([(cx - sw, 31 + top), (cx + sw, 31 + top), (cx + 5, 46 + top), (cx + wst + 3, 72),
                           (cx - wst - 3, 72), (cx - 5, 46 + top)]))
    else:
        torso = body(poly([(cx - sw, 31 + top), (cx + sw, 31 + top), (cx + wst, 72), (cx - wst, 72)]))
        torso |= body(ell(cx - sw + 2, 34 + top, 4, 4) | ell(cx + sw - 2, 34 + top, 4, 4))
    if L.get("belly"):
        torso |= body(ell(cx + 1, 56 + top, wst + 1, 11))
    f.fill(torso, L["shirt"], 4, pattern=pat)
    if L.get("vest"):
        # an open waistcoat over the checked shirt
        for side in (-1, 1):
            panel = poly([(cx + side * 5, 31 + top), (cx + side * (sw + 1), 33 + top), (cx + side * (wst + 2), 72),
                          (cx + side * 4, 72), (cx + side * 2, 50 + top)])
            f.fill(body(panel) & torso, L["vest"], 4)
        f.dot({(cx + 4, 54 + top), (cx + 4, 60 + top)}, "brass", 5)
    if L.get("blouse"):
        f.fill(body(poly([(cx - 7, 31 + top), (cx + 7, 31 + top), (cx + 4, 38 + top), (cx - 4, 38 + top)])),
               "linen", 6)
        f.dot(body(rect(cx - 5, 45 + top, cx + 5, 46 + top)), "green", 2)  # waist band
        f.dot({(cx - 2, 40 + top + k) for k in range(0, 6, 3)} | {(cx + 2, 40 + top + k) for k in range(0, 6, 3)},
              "linen", 6)
    if L.get("suit"):
        f.fill(body(poly([(cx - 4, 31 + top), (cx + 4, 31 + top), (cx, 48 + top)])), "linen", 6)
        f.fill(poly([(cx - 1, 33 + top), (cx + 1, 33 + top), (cx + 2, 44 + top), (cx, 46 + top), (cx - 2, 44 + top)]),
               "red", 4)
        f.dot({(cx + 2, 52 + top), (cx + 2, 58 + top)}, "brass", 5)
    if L.get("uniform"):
        f.dot({(cx, 36 + top + 5 * k) for k in range(6) if 36 + top + 5 * k <= cut}, "brass", 6)
        f.fill(ell(cx - sw + 2, 32 + top, 5, 2.2) | ell(cx + sw - 2, 32 + top, 5, 2.2), "brass", 5)
        f.dot(body(rect(cx - 10, 60, cx + 10, 61)), "brass", 4)
    if L.get("collar"):
        # the square sailor's collar: a white flap over both shoulders with
        # a blue border, ending in a V on the chest
        flap = poly([(cx - sw - 1, 30 + top), (cx + sw + 1, 30 + top), (cx + sw + 1, 36 + top), (cx + 5, 36 + top),
                     (cx, 44 + top), (cx - 5, 36 + top), (cx - sw - 1, 36 + top)])
        f.fill(flap, "linen", 6, line=True)
        f.dot(rect(cx - sw, 35 + top, cx - 6, 35 + top) | rect(cx + 6, 35 + top, cx + sw, 35 + top), "blue", 3)
    if L.get("scarf"):
        f.fill(poly([(cx - 4, 34 + top), (cx + 4, 34 + top), (cx, 41 + top)]), L["scarf"], 4)

    # neck, head, hair
    f.fill(rect(hx - 3, 27 + top, hx + 3, 31 + top), skin, 3)
    f.fill(ell(hx + 7.5, hy + 1, 2, 2.5) | ell(hx - 7.5, hy + 1, 2, 2.5), skin, 3)
    f.fill(ell(hx, hy, 8, 9), skin, 4)
    if L.get("beard"):
        f.fill(ell(hx + 1, hy + 6, 7, 4) - ell(hx + 2, hy + 4, 3, 1.5), L["beard"], 3)
    face(f, hx, hy, skin, look_dir=1, moustache=L.get("moustache"), beard=L.get("beard"), down=pose == 2)
    hat = L["hat"]
    if hat == "wide":
        f.fill(ell(hx, hy - 8, 7.5, 5) | rect(hx - 7, hy - 11, hx + 7, hy - 7), L["hatramp"], 4)
        f.fill(ell(hx, hy - 6, 16, 3), L["hatramp"], 4, line=True)
        f.dot(rect(hx - 7, hy - 8, hx + 7, hy - 8), "leather", 2)
    elif hat == "hair":
        f.fill(ell(hx - 1, hy - 4, 9.5, 7) - ell(hx + 4, hy + 1, 6, 5), L["hair"], 4)
        f.fill(ell(hx - 2, hy - 11, 5, 4), L["hair"], 4, line=True)   # bun
        f.fill(ell(hx + 5, hy - 10, 2.5, 2), "green", 5)              # ribbon
    elif hat == "sailor":
        f.fill(ell(hx - 1, hy - 4, 9, 5) - rect(0, hy - 3, 64, 72), L["hair"], 3)
        f.fill(ell(hx, hy - 9, 10, 4), L["hatramp"], 6)
        f.fill(rect(hx - 9, hy - 7, hx + 9, hy - 5), "blue", 3, line=True)
        f.dot({(hx + 9, hy - 5), (hx + 10, hy - 4), (hx + 11, hy - 3)}, "blue", 2)   # ribbon end
    elif hat == "bowler":
        f.fill(ell(hx, hy - 8, 8, 7) - rect(0, hy - 6, 64, 72), L["hatramp"], 4)
        f.fill(ell(hx, hy - 6, 12, 2.5), L["hatramp"], 4)
        f.dot(rect(hx - 7, hy - 8, hx + 7, hy - 8), "hair-grey", 2)
        f.dot({(hx - 7, hy - 4), (hx - 7, hy - 3), (hx - 8, hy - 2)}, L["hair"], 4)
    elif hat == "feather":
        f.fill(cap(hx - 4, hy - 12, hx - 13, hy - 17, 1.8) | cap(hx - 10, hy - 14, hx - 15, hy - 15, 2.2), "red", 5)
        f.fill(ell(hx, hy - 9, 8, 5) - rect(0, hy - 6, 64, 72), L["hatramp"], 4)
        f.fill(ell(hx, hy - 6, 12, 2.5), L["hatramp"], 4)
        f.dot(rect(hx - 7, hy - 8, hx + 7, hy - 8), "brass", 5)
        f.fill(ell(hx - 6, hy - 9, 2, 2), "brass", 5)
    # arms: the walk swings them forward (towards the bar, on the right) and
    # back, one arm crossing in front of the body; drinking raises the front
    # one with a mug
    shL, shR = (cx - sw + 2, 35 + top), (cx + sw - 2, 35 + top)
    if pose == 0:
        arms = [(shL, (cx - sw - 3, 47 + top), (cx - sw - 5, 57 + top)),
                (shR, (cx + sw + 4, 46 + top), (cx + sw + 9, 54 + top))]
    elif pose == 1:
        arms = [(shR, (cx + sw + 1, 47 + top), (cx + sw - 1, 58 + top)),
                (shL, (cx - sw + 1, 47 + top), (cx - sw + 8, 55 + top))]
    else:
        arms = [(shL, (cx - sw - 3, 48 + top), (cx - sw + 2, 58 + top)), (shR, (cx + sw + 5, 40 + top), (hx + 8, hy + 4))]
    sleeve = L["shirt"] if not L.get("blouse") else "linen"
    for i, (sh, el, ha) in enumerate(arms):
        if L.get("stripes"):
            sleeve_ramp, sb = "blue", 4
        elif L.get("check"):
            sleeve_ramp, sb = "loden", 4
        else:
            sleeve_ramp, sb = sleeve, 4 if sleeve != "linen" else 6
        if L.get("blouse"):   # puffed sleeves on a thin arm
            f.fill(body(ell(sh[0], sh[1] - 1, 5, 4.5)), "linen", 6, line=True)
            f.fill(body(cap(sh[0], sh[1] + 3, el[0], el[1], 2.2) | cap(el[0], el[1], ha[0], ha[1], 2.0)), skin, 4,
                   line=True)
        else:
            f.fill(body(cap(sh[0], sh[1], el[0], el[1], 3.4)), sleeve_ramp, sb, line=True)
            f.fill(body(cap(el[0], el[1], ha[0], ha[1], 3.0)), sleeve_ramp, sb, line=True)
        f.fill(body(ell(ha[0], ha[1], 3.2, 3.2)), skin, 4, line=True)
    if pose == 2:
        # the mug tipped to the mouth: rim and foam at the lips, base raised
        rx, ry = hx + 8, hy + 8                      # middle of the rim, at the lips below the eye
        ax, ay = 0.72, -0.70                         # along the mug, rim to base
        px_, py_ = 0.70, 0.72                        # across the mug
        L_, half = 13, 5.5
        corners = [(rx - px_ * half, ry - py_ * half), (rx + px_ * half, ry + py_ * half),
                   (rx + px_ * half + ax * L_, ry + py_ * half + ay * L_),
                   (rx - px_ * half + ax * L_, ry - py_ * half + ay * L_)]
        hx0, hy0 = rx + px_ * (half + 2) + ax * 3, ry + py_ * (half + 2) + ay * 3
        hx1, hy1 = rx + px_ * (half + 2) + ax * 8, ry + py_ * (half + 2) + ay * 8
        f.fill(cap(hx0, hy0, hx1, hy1, 2.0), "glass", 3)
        f.fill(poly(corners), "amber", 4, line=True)
        f.fill(cap(corners[0][0], corners[0][1], corners[1][0], corners[1][1], 1.5), "foam", 3)
        f.fill(cap(corners[2][0], corners[2][1], corners[3][0], corners[3][1], 1.2), "glass", 3)   # thick base, raised
        up0 = (corners[0][0] + px_ * 1.5 + ax * 2, corners[0][1] + py_ * 1.5 + ay * 2)
        f.dot(cap(up0[0], up0[1], up0[0] + ax * 7, up0[1] + ay * 7, 0.6), "amber", 7)   # glint on the glass
        f.fill(ell(rx + px_ * (half + 1) + ax * 5, ry + py_ * (half + 1) + ay * 5, 3.0, 3.0), skin, 4, line=True)
    return f


# ---------------------------------------------------------------------------
# The room
# ---------------------------------------------------------------------------

GUEST_Y = [52, 91, 135, 187]
GLASS_Y = [68, 109, 155, 209]
DOOR_X = [80, 65, 55, 42]
GLASS_DOOR_END = [65, 53, 41, 30]
GLASS_BAR_END = [305, 310, 315, 320]
SERVE_X = [327, 335, 348, 360]       # the bartender reaching for his tap
SERVE_Y = [77, 115, 164, 214]


def _h(x, y, k=0):
    """Deterministic pixel hash for texture."""
    v = (x * 374761393 + y * 668265263 + k * 2246822519) & 0xFFFFFFFF
    v = ((v ^ (v >> 13)) * 1274126177) & 0xFFFFFFFF
    return (v ^ (v >> 16)) & 0xFF


class Canvas:
    def __init__(self, w, h, c):
        self.w, self.h = w, h
        self.p = [c] * (w * h)

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.p[y * self.w + x] = c

    def fill(self, s, c):
        for x, y in s:
            self.put(x, y, c)

    def get(self, x, y):
        return self.p[y * self.w + x]


def counter_rows(lane):
    back = GUEST_Y[lane] + 30                 # where the guests' bodies meet the counter
    front = GLASS_Y[lane] + 19                # front edge of the top, just below the glasses' base
    panel = front + 1 + 11 + lane             # bottom of the front panel
    left = GLASS_DOOR_END[lane] - 14
    right = GLASS_BAR_END[lane] + 7        # an empty glass falls just past this
    return back, front, panel, left, right


def wall_edge(y):
    """Right edge of the wall strip on the left, following the counter ends."""
    return int(55 - (y - 82) * 0.26)


def backbar_edge(y):
    """Left edge of the back bar on the right, where the taps are."""
    return int(350 + (y - 60) * 0.24)


LAMPS_X = (46, 139, 291, 386)        # the lamps hanging from the ceiling beam
SIGN = (148, 282)                    # left and right end of the sign on the beam


def lamp_light(x, y):
    """0 (dim wall) to 3 (right under a shade): the pools of lamplight.

    Each lamp throws a tall oval of light down the wall; the bands have
    hard edges, so the light reads as a few steps of the ramp, not a
    gradient or a dither."""
    best = 0.0
    for lx in LAMPS_X:
        dx, dy = (x - lx) / 28.0, (y - 30) / 36.0
        if y >= 12:
            best = max(best, 1.0 - math.sqrt(dx * dx + dy * dy))
    return 3 if best > 0.62 else 2 if best > 0.35 else 1 if best > 0.0 else 0


def draw_lamp(cv, lx):
    cv.fill(rect(lx, 3, lx, 6), C("grey", 2))                                   # the cord
    cv.fill(ell(lx + 0.5, 11, 7, 5) - rect(0, 11, 424, 300), C("brass", 2))     # the shade
    cv.fill(ell(lx + 0.5, 11, 6, 4) - rect(0, 11, 424, 300), C("brass", 4))
    cv.fill(rect(lx - 4, 8, lx - 2, 9), C("brass", 6))                           # lit from the left
    cv.fill(rect(lx - 6, 11, lx + 7, 11), C("brass", 1))                         # its rim
    cv.fill(rect(lx - 3, 12, lx + 4, 12), C("lamp", 4))                          # the bulb's glow
    cv.fill(rect(lx - 1, 13, lx + 2, 13), C("lamp", 5))


def draw_shelf(cv, sy, x0, x1):
    """A shelf board from x0 to x1 with bottles and stone mugs standing on it."""
    cv.fill(rect(x0, sy, x1, sy + 1), C("wood", 5))
    cv.fill(rect(x0, sy + 2, x1, sy + 2), C("wood", 1))
    x = x0 + 4
    k = 0
    while True:
        kind = _h(k, sy, 3) % 4
        wdt = 8 if kind == 3 else 4
        if x + wdt > x1 - 4:
            break
        if kind == 3:   # a stone mug
            cv.fill(rect(x, sy - 8, x + 5, sy - 1), C("grey", 6))
            cv.fill(rect(x, sy - 8, x + 1, sy - 1), C("grey", 8))
            cv.fill(rect(x + 5, sy - 8, x + 5, sy - 1), C("grey", 4))
            cv.fill(rect(x + 6, sy - 6, x + 7, sy - 3), C("grey", 4))
            x += 11
        else:
            ramp = "bottle-green" if kind < 2 else "bottle-brown"
            hgt = 12 + (_h(k, sy, 5) % 4)
            cv.fill(rect(x + 1, sy - hgt, x + 2, sy - hgt + 4), C(ramp, 2))
            cv.fill(rect(x, sy - hgt + 5, x + 3, sy - 1), C(ramp, 2))
            cv.fill(rect(x, sy - hgt + 5, x, sy - 2), C(ramp, 6))
            cv.fill(rect(x + 1, sy - hgt, x + 1, sy - hgt + 1), C(ramp, 6))
            cv.fill(rect(x, sy - hgt + 8, x + 3, sy - hgt + 10), C("linen", 5))
            x += 7
        k += 1


def draw_door(cv, x0, x1, y0, y1):
    """A doorway from x0 to x1, y0 to y1 (its step) with two swinging half
    doors: dark opening above and below them, the evening outside at the
    top, the doors' tops curving up to the gap in the middle."""
    cv.fill(rect(x0 - 2, y0 - 3, x1 + 2, y1), C("wood", 2))                     # frame
    cv.fill(rect(x0 - 2, y0 - 3, x1 + 2, y0 - 3), C("wood", 4))
    cv.fill(rect(x0 - 2, y0 - 3, x0 - 2, y1), C("wood", 4))
    cv.fill(rect(x1 + 1, y0, x1 + 1, y1), C("wood", 1))
    cv.fill(rect(x0, y0, x1, y1), C("wood", 0))                                # dark doorway
    cv.fill(rect(x0, y0, x1, y0 + 9), C("blue", 1))                             # evening outside
    cv.fill(rect(x0, y0 + 10, x1, y0 + 10), C("blue", 0))
    cv.fill(rect(x0, y1 - 2, x1, y1), C("lamp", 0))                             # street light on the step
    mid = (x0 + x1) // 2
    top, bottom = y0 + 12, y1 - 7
    for a, b, hinge in ((x0, mid - 1, x0), (mid + 2, x1, x1)):
        span = max(1, b - a)
        for x in range(a, b + 1):
            t = abs(x - hinge) / span
            yt = top + round(4 * (1 - t) * (1 - t))                             # rising to meet in the middle
            for y in range(yt, bottom + 1):
                c = C("wood", 4 if (x - a) % 3 else 3)                          # upright slats
                if y <= yt + 1:
                    c = C("wood", 7 if y == yt else 5)                          # lit top rail
                elif y >= bottom - 1 or y == (yt + bottom) // 2:
                    c = C("wood", 5 if y != bottom else 2)                      # cross rails
                if x == a + b - hinge:
                    c = C("wood", 2)                                            # the swinging edge
                cv.put(x, y, c)
        for y in (top + 5, bottom - 2):
            cv.put(hinge, y, C("brass", 5))                                     # hinges


def draw_keg(cv, cx, cy):
    """A standing keg: bulging staves, two iron hoops, lit from the left."""
    for dy in range(-12, 13):
        half = round(8 + 2.5 * math.cos(dy / 12.0 * math.pi / 2))
        for dx in range(-half, half + 1):
            u = (dx + half) / (2 * half)                                        # 0 left .. 1 right
            c = C("wood", 7 if u < 0.22 else 5 if u < 0.62 else 3 if u < 0.88 else 2)
            if (dx + 20) % 5 == 0 and 0 < u < 1:
                c = C("wood", 3 if u < 0.62 else 1)                             # stave joints
            if 0.12 < u < 0.2 and -9 < dy < 6:
                c = C("wood", 9)                                                # highlight
            if dy in (-12, 12) or abs(dx) == half:
                c = C("wood", 1)
            if dy in (-8, -7, 7, 8):
                c = C("grey", 6 if u < 0.3 else 4 if u < 0.7 else 2)            # hoops
            cv.put(cx + dx, cy + dy, c)
    for dx in range(-8, 9):
        cv.put(cx + dx, cy - 12, C("wood", 4))                                  # the lid's rim


def make_background():
    W, H = 424, 300
    cv = Canvas(W, H, C("plaster", 2))
    # back wall at evening: dim plaster with a sparse dither, lit in pools
    # under the lamps, and a brick wainscot under the shelves
    for y in range(0, 82):
        for x in range(W):
            lit = lamp_light(x, y)
            cv.put(x, y, C("plaster", 2 + lit - (1 if _h(x, y) < 20 else 0)))
    for y in range(44, 82):
        for x in range(W):
            row = (y - 44) // 5
            off = 6 if row % 2 else 0
            mortar = (y - 44) % 5 == 4 or (x + off) % 12 == 11
            lit = lamp_light(x, y)
            c = C("plaster", 1 + lit) if mortar else C("brick", 2 + lit + (1 if _h(x // 12, row) > 90 else 0))
            cv.put(x, y, c)
    cv.fill(rect(0, 42, W - 1, 42), C("wood", 5))                                 # dado rail
    cv.fill(rect(0, 43, W - 1, 43), C("wood", 2))
    # the ceiling beam the lamps and the sign hang from
    cv.fill(rect(0, 0, W - 1, 2), C("wood", 2))
    cv.fill(rect(0, 3, W - 1, 3), C("wood", 1))
    # shelves with bottles and mugs; the upper one stops short of the sign
    draw_shelf(cv, 20, 90, SIGN[0] - 20)
    draw_shelf(cv, 20, SIGN[1] + 20, 330)
    draw_shelf(cv, 40, 90, 330)
    # the sign with the name, hung from the beam on two chains
    for cx in (SIGN[0] + 12, SIGN[1] - 12):
        for y in range(4, 6):
            cv.put(cx, y, C("grey", 4 if y % 2 else 2))
    cv.fill(rect(SIGN[0], 6, SIGN[1], 19), C("wood", 1))
    cv.fill(rect(SIGN[0] + 1, 7, SIGN[1] - 1, 18), C("wood", 3))
    cv.fill(rect(SIGN[0] + 1, 7, SIGN[1] - 1, 7), C("wood", 5))
    cv.fill(rect(SIGN[0] + 1, 7, SIGN[0] + 1, 18), C("wood", 5))
    fw, fh, fpix = make_font_strip()
    text = "Velsker Vidurezar"
    tx = (SIGN[0] + SIGN[1] + 1) // 2 - len(text) * 7 // 2
    for i, ch in enumerate(text):
        gi = FONT_ORDER.index(ch)
        for y in range(1, 13):
            for x in range(8):
                c = fpix[y * fw + gi * 8 + x]
                if c == C("linen", 6) or c == C("linen", 5):
                    cv.put(tx + i * 7 + x, 6 + y, C("brass", 6 if y < 6 else 5))
    for lx in LAMPS_X:
        draw_lamp(cv, lx)

    # lanes, far to near: the floor the guests stand on and the door
    prev_panel = 81
    for lane in range(4):
        back, front, panel, left, right = counter_rows(lane)
        if lane > 0:
            pleft, pright = counter_rows(lane - 1)[3:5]
            for y in range(prev_panel + 1, back):
                for x in range(W):
                    plank = (y - prev_panel) % 6 == 0
                    c = C("wood", 3) if plank else C("wood", 4 if _h(x // 9, y // 6, 2) > 120 else 5)
                    if pleft <= x <= pright + 1 and y - prev_panel <= 2:
                        c = C("wood", 1 + y - prev_panel)                     # the counter's shadow
                    cv.put(x, y, c)
        # the side wall on the left, a little lit by the nearest lamp, and
        # the doorway with its swinging doors
        for y in range(max(0, back - 44), back + 1 if lane == 0 else back):
            for x in range(0, wall_edge(y) + 1):
                cv.put(x, y, C("plaster", 1 + min(1, lamp_light(x, y)) - (0 if (x + y) % 7 else 1)))
        x1 = wall_edge(back - 20) - 3
        draw_door(cv, max(3, x1 - 27), x1, back - 40, back - 1)
        prev_panel = panel
    # the counters come last, so that no wall or door of a nearer lane cuts
    # into the end of a farther counter
    for lane in range(4):
        back, front, panel, left, right = counter_rows(lane)
        # the counter: a light, even top and a panelled front with a brass rail
        for y in range(back, front + 1):
            for x in range(left, right + 1):
                c = C("countertop", 5 if y > back else 4)
                if y == front:
                    c = C("countertop", 7)
                cv.put(x, y, c)
        # the front, darker than the floor: panels framed by stiles, lit
        # from the upper left, in the shadow of the top's edge
        for y in range(front + 1, panel + 1):
            for x in range(left, right + 1):
                col = (x - left) % 34
                c = C("wood", 2)
                if col in (0, 1):
                    c = C("wood", 1)                                            # stile
                elif col == 2 or y == front + 4:
                    c = C("wood", 4)                                            # lit panel edge
                elif col == 33:
                    c = C("wood", 1)
                if y == front + 1:
                    c = C("wood", 0)                                            # shadow under the top
                elif y == front + 2:
                    c = C("wood", 1)
                cv.put(x, y, c)
        cv.fill(rect(left, panel - 3, right, panel - 2), C("brass", 5))
        cv.fill(rect(left, panel - 1, right, panel - 1), C("brass", 2))
        cv.fill(rect(left, back, left + 1, panel), C("wood", 7))                   # rounded end
        cv.fill(rect(right - 1, back, right, panel), C("wood", 3))

    # the floor behind the bar, one step darker than the guests' floor, so
    # the bartender's apron reads against it; it runs from each counter's
    # right end to the back bar, down to the next counter
    lanes_rows = [counter_rows(lane) for lane in range(4)]
    for lane, (back, front, panel, left, right) in enumerate(lanes_rows):
        y0 = 82 if lane == 0 else back
        y1 = lanes_rows[lane + 1][0] - 1 if lane < 3 else panel
        for y in range(y0, y1 + 1):
            for x in range(right + 1, W):
                seam = (y - y0) % 7 == 6
                c = C("wood", 2) if seam else C("wood", 3 if _h(x // 11, (y - y0) // 7, 6) > 90 else 4)
                if x == right + 1 and back <= y <= panel:
                    c = C("wood", 1)                                          # shadow of the counter's end
                cv.put(x, y, c)

    # floor below the last counter, calm towards the bottom right
    pleft, pright = counter_rows(3)[3:5]
    for y in range(prev_panel + 1, H):
        for x in range(W):
            plank = (y - prev_panel) % 9 == 0
            c = C("wood", 3) if plank else C("wood", 4)
            if not plank and _h(x // 14, (y - prev_panel) // 9, 4) > 200 and x < 330:
                c = C("wood", 5)
            if pleft <= x <= pright + 1 and y - prev_panel <= 2:
                c = C("wood", 1 + y - prev_panel)                             # the counter's shadow
            cv.put(x, y, c)
    # the back bar on the right: dark cabinet, barrel ends and a tap per lane
    for y in range(30, 252):
        for x in range(backbar_edge(y), W):
            c = C("wood", 2)
            if x == backbar_edge(y):
                c = C("wood", 5)
            elif (y - 30) % 22 == 0:
                c = C("wood", 3)
            cv.put(x, y, c)
    cv.fill(rect(backbar_edge(30), 26, W - 1, 29), C("wood", 5))
    for lane in range(4):
        tx = SERVE_X[lane] + 29
        ty = SERVE_Y[lane] - 10
        draw_keg(cv, min(tx + 22, W - 14), ty + 6)
        cv.fill(rect(tx - 2, ty + 2, tx + 12, ty + 5), C("brass", 4))             # spout pipe
        cv.fill(rect(tx - 2, ty + 2, tx + 12, ty + 2), C("brass", 6))
        cv.fill(rect(tx - 2, ty + 2, tx + 1, ty + 12), C("brass", 4))             # spout
        cv.fill(rect(tx - 2, ty + 2, tx - 2, ty + 12), C("brass", 6))
        cv.fill(rect(tx + 4, ty - 8, tx + 6, ty + 2), C("hair-black", 3))          # handle
        cv.fill(rect(tx + 3, ty - 10, tx + 7, ty - 7), C("red", 4))
    # the score plaque: one flat colour behind the digits and the mugs
    cv.fill(rect(342, 258, W - 1, H - 1), C("wood", 2))
    cv.fill(rect(344, 260, W - 1, H - 1), C("wood", 3))
    cv.fill(rect(342, 258, W - 1, 258), C("wood", 5))
    return cv.p


def make_digit(d):
    W, H = 12, 15
    bg = C("wood", 3)
    px = [bg] * (W * H)
    heights = [2, 2, 2, 1, 2, 2, 2]
    rows = G[str(d)]
    if d == 0:
        # the score has no letters to confuse it with: a plain oval, since
        # the font's slashed zero reads as an 8 at this size
        rows = ".XXX. X...X X...X X...X X...X X...X .XXX.".split()
    on = set()
    y = 1
    for r, hgt in enumerate(heights):
        for k in range(hgt):
            for c, v in enumerate(rows[r]):
                if v == "X":
                    on.add((1 + 2 * c, y + k))
                    on.add((2 + 2 * c, y + k))
        y += hgt
    for yy in range(H):
        for xx in range(W):
            if (xx, yy) in on:
                st = 6 if yy < 5 else 5 if yy < 10 else 4
                if (xx - 1, yy) not in on or (xx, yy - 1) not in on:
                    st += 1
                px[yy * W + xx] = C("brass", st)
            elif any(n in on for n in ((xx + 1, yy), (xx - 1, yy), (xx, yy + 1), (xx, yy - 1))):
                px[yy * W + xx] = C("wood", 0)
    return px


def make_banner(w, text, s):
    f = Fig(w, 38)
    f.dot(rect(0, 0, w - 1, 37), "wood", 2)
    f.dot(rect(2, 2, w - 3, 35), "brass", 3)
    f.dot(rect(3, 3, w - 4, 34), "wood", 4)
    for y in range(4, 34, 6):
        f.dot(rect(3, y, w - 4, y), "wood", 3)
    tw = text_width(text, s)
    big_text(f, text, (w - tw) // 2, (38 - 7 * s) // 2, s, "brass")
    return f.pixels(outline=False)


def make_tile(kind):
    W = H = 72
    px = [0] * (W * H)
    for y in range(H):
        for x in range(W):
            if kind == "planks":
                c = C("wood", 3) if y % 12 == 11 or (x + (y // 12) * 29) % 72 == 0 else \
                    C("wood", 4 if _h(x // 6, y // 12, 1) > 100 else 5)
            elif kind == "brick":
                row = y // 9
                off = 9 if row % 2 else 0
                mortar = y % 9 == 8 or (x + off) % 18 == 17
                c = C("plaster", 4) if mortar else C("brick", 4 if _h((x + off) // 18, row, 2) > 120 else 5)
            elif kind == "plaster":
                c = C("plaster", 6 if _h(x, y, 7) > 30 else 5)
            else:  # checked table cloth
                a, b = (x // 9) % 2, (y // 9) % 2
                c = C("red", 4) if a and b else C("linen", 7) if not a and not b else C("red", 6)
            px[y * W + x] = c
    return px


# ---------------------------------------------------------------------------

def main(out_dir=None):
    # Into resources/ unless another folder is given (palette.txt there,
    # the pictures in its images/ folder).
    res = out_dir or RES
    img = os.path.join(res, "images")
    os.makedirs(img, exist_ok=True)
    write_palette_txt(os.path.join(res, "palette.txt"))

    def out(name, w, h, pix):
        write_png(os.path.join(img, name), w, h, pix)

    w, h, pix = make_font_strip()
    out("font-strip.png", w, h, pix)
    out("overlay-end.png", 424, 300, make_overlay_end())
    out("overlay-title.png", 424, 300, make_overlay_title())
    out("background.png", 424, 300, make_background())
    out("mug.png", 18, 19, make_mug_icon().pixels())
    for d in range(10):
        out("digit-%d.png" % d, 12, 15, make_digit(d))
    for p in range(5):
        f = bartender_fig(p)
        out("bartender-%d.png" % p, f.w, f.h, f.pixels())
    for kind in ("full", "empty", "broken-full", "broken-empty"):
        out("glass-%s.png" % kind, 54, 41, glass_fig(kind).pixels())
    for g in range(5):
        for p in range(3):
            out("guest-%d-%d.png" % (g, p), 64, 72, guest_fig(g, p).pixels())
    out("banner-a.png", 285, 38, make_banner(285, "VELSKER VIDUREZAR", 2))
    out("tile-a1.png", 72, 72, make_tile("planks"))
    out("tile-a2.png", 72, 72, make_tile("brick"))
    out("banner-b.png", 132, 38, make_banner(132, "PROST!", 3))
    out("tile-b1.png", 72, 72, make_tile("plaster"))
    out("tile-b2.png", 72, 72, make_tile("cloth"))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else None)

#!/usr/bin/env python3
"""Application icons of Velsker Vidurezar, cut from the game's own pictures.

Reads two pictures from resources/images/ and writes square RGBA PNGs

  icons/hicolor/<N>x<N>/apps/example.vembo.VelskerVidurezar.png

for N = 16, 22, 24, 32, 48, 64, 128 and 256, into resources/ unless another
folder is given:

  python3 tools/art/make_icons.py [OUT_DIR]

The motif is a full beer glass in two drawings of the game: the glass the
bartender slides down the counter (glass-full.png, 23 x 29 pixels of
motif) and the small mug that counts the warnings (mug.png, 16 x 17). Each is
cropped to its visible pixels and padded square with transparency (palette
index 253). For every size the detailed glass is taken if a whole factor of
it covers at least three quarters of the icon; otherwise the mug, at the
whole factor that fits. The motif is scaled by nearest neighbour, so every
game pixel becomes a crisp k x k block, and centred. Where even the mug
does not fit at factor 1 (16 px), the rows or columns that differ least from
their upper or left neighbour are dropped until it does: the drawing loses
the least there, and no pixel is blended.

The browser game's icons come from the same motifs, written by its build:

  python3 tools/art/make_icons.py --web OUT_DIR

writes icon-192.png and icon-512.png as above (transparent around the
glass), icon-maskable-512.png for launchers that cut the icon into their own
shape (the page's background colour under the glass, which stays inside the
central circle of 80 % of the side that every such shape keeps) and
apple-touch-icon.png, 180 pixels, opaque the same way, the glass larger (the
launchers only round its corners).

Only the Python standard library is used, and the output is deterministic
(filter 0 on every row, zlib level 9), so an unchanged script and unchanged
pictures rewrite byte-identical files.
"""

import os
import struct
import sys
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
RES = os.path.join(ROOT, "resources")
IMG = os.path.join(RES, "images")
APP_ID = "example.vembo.VelskerVidurezar"
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
T = 253  # transparent index of the game's art

# From the most detailed drawing to the smallest.
MOTIFS = ("glass-full.png", "mug.png")
# The share of the icon's side a motif must cover to be taken over a smaller one.
MIN_COVER = 0.75


# ---------------------------------------------------------------------------
# PNG: reading the game's indexed pictures, writing RGBA.
# ---------------------------------------------------------------------------

def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_indexed_png(path):
    """Returns (width, height, indices as a flat list, palette as RGB tuples)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG" % path)
    pos, idat, palette, header = 8, bytearray(), None, None
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif tag == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, length, 3)]
        elif tag == b"IDAT":
            idat.extend(body)
        elif tag == b"IEND":
            break
        pos += 12 + length
    if header is None or palette is None:
        raise ValueError("%s: no header or no palette" % path)
    w, h, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 3 or interlace != 0:
        raise ValueError("%s: not an 8-bit indexed, non-interlaced PNG" % path)
    raw = zlib.decompress(bytes(idat))
    pix, prev = [], [0] * w
    for y in range(h):
        kind = raw[y * (w + 1)]
        line = list(raw[y * (w + 1) + 1:(y + 1) * (w + 1)])
        for x in range(w):
            left = line[x - 1] if x else 0
            up = prev[x]
            upleft = prev[x - 1] if x else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                line[x] = (line[x] + _paeth(left, up, upleft)) & 0xFF
            elif kind != 0:
                raise ValueError("%s: unknown row filter %d" % (path, kind))
        pix.extend(line)
        prev = line
    return w, h, pix, palette


def _chunk(tag, data):
    body = tag + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_rgba_png(path, size, rgba):
    """rgba: size * size (r, g, b, a) tuples, row by row."""
    raw = bytearray()
    for y in range(size):
        raw.append(0)
        for px in rgba[y * size:(y + 1) * size]:
            raw.extend(px)
    png = (b"\x89PNG\r\n\x1a\n"
           + _chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
           + _chunk(b"IDAT", zlib.compress(bytes(raw), 9))
           + _chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


# ---------------------------------------------------------------------------
# Motifs as lists of rows of palette indices.
# ---------------------------------------------------------------------------

def crop(w, h, pix):
    xs = [i % w for i, p in enumerate(pix) if p != T]
    ys = [i // w for i, p in enumerate(pix) if p != T]
    if not xs:
        raise ValueError("picture has no visible pixel")
    return [pix[y * w + min(xs):y * w + max(xs) + 1] for y in range(min(ys), max(ys) + 1)]


def _drop_closest_row(rows):
    # The row that differs from the one above it in the fewest pixels; the
    # first such row on a tie.
    best, best_diff = 1, None
    for y in range(1, len(rows)):
        diff = sum(1 for a, b in zip(rows[y - 1], rows[y]) if a != b)
        if best_diff is None or diff < best_diff:
            best, best_diff = y, diff
    return rows[:best] + rows[best + 1:]


def _transpose(rows):
    return [list(col) for col in zip(*rows)]


def shrink_to(rows, n):
    """Drops the least telling rows and columns until the motif is n x n at most."""
    while len(rows) > n:
        rows = _drop_closest_row(rows)
    cols = _transpose(rows)
    while len(cols) > n:
        cols = _drop_closest_row(cols)
    return _transpose(cols)


def load_motif(images, name):
    w, h, pix, palette = read_indexed_png(os.path.join(images, name))
    return crop(w, h, pix), palette


def choose(motifs, size):
    """Returns (rows, palette, factor) for an icon of the given size."""
    fitting = []
    for rows, palette in motifs:
        side = max(len(rows), len(rows[0]))
        k = size // side
        if k >= 1:
            if k * side >= MIN_COVER * size:
                return rows, palette, k
            fitting.append((k * side, rows, palette, k))
    if fitting:
        _, rows, palette, k = max(fitting, key=lambda c: c[0])
        return rows, palette, k
    rows, palette = motifs[-1]
    return shrink_to(rows, size), palette, 1


def render(rows, palette, k, size):
    # Scaled by k and centred on a transparent square: the padding that makes
    # the motif square is split evenly, as is the margin to the icon's edge.
    h, w = len(rows), len(rows[0])
    left, top = (size - w * k) // 2, (size - h * k) // 2
    out = [(0, 0, 0, 0)] * (size * size)
    for y in range(h * k):
        for x in range(w * k):
            i = rows[y // k][x // k]
            if i != T:
                out[(top + y) * size + left + x] = palette[i] + (255,)
    return out


# The page's background (velsker.css), under the maskable and touch icons.
WEB_BACKGROUND = (0x1C, 0x16, 0x12, 255)
# The share of a maskable icon's side that its shape keeps for certain: a
# circle of this diameter, centred.
SAFE_ZONE = 0.8
# The share of the touch icon's side the motif may take: the launcher only
# rounds its corners.
TOUCH_COVER = 0.85


def render_on_background(rows, palette, size, k):
    # On an opaque square of the page's colour.
    return [WEB_BACKGROUND if px[3] == 0 else px for px in render(rows, palette, k, size)]


def safe_factor(rows, size):
    # The largest whole factor at which the motif's corners stay inside the
    # safe circle.
    h, w = len(rows), len(rows[0])
    return max(1, int(SAFE_ZONE * size / (w * w + h * h) ** 0.5))


def main_web(out_dir):
    motifs = [load_motif(IMG, name) for name in MOTIFS]
    os.makedirs(out_dir, exist_ok=True)
    for size in (192, 512):
        rows, palette, k = choose(motifs, size)
        write_rgba_png(os.path.join(out_dir, "icon-%d.png" % size), size, render(rows, palette, k, size))
    rows, palette = motifs[0]
    write_rgba_png(os.path.join(out_dir, "icon-maskable-512.png"), 512,
                   render_on_background(rows, palette, 512, safe_factor(rows, 512)))
    touch = max(1, int(TOUCH_COVER * 180 / max(len(rows), len(rows[0]))))
    write_rgba_png(os.path.join(out_dir, "apple-touch-icon.png"), 180, render_on_background(rows, palette, 180, touch))


def main(out_dir=None):
    res = out_dir or RES
    motifs = [load_motif(IMG, name) for name in MOTIFS]
    for size in SIZES:
        rows, palette, k = choose(motifs, size)
        folder = os.path.join(res, "icons", "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        write_rgba_png(os.path.join(folder, APP_ID + ".png"), size, render(rows, palette, k, size))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--web":
        main_web(sys.argv[2])
    else:
        main(sys.argv[1] if len(sys.argv) > 1 else None)

#!/usr/bin/env python3
"""Whether a screenshot shows its sprites as pictures, not as flat rectangles of their colour.

    sprites_drawn.py SHOT.png LOG     exit 0 when the shot holds a drawn sprite, else 1 with the reason

LOG is the game's output with --dump-ui: just before "screenshot: SHOT.png ..." come the sprites that frame
drew, "ui: sprite NAME X Y W H R G B A" (window pixels, top left; the widget's plain colour). A frame sprite
("Button", "Panel") of an opaque colour is shaded from its top to its bottom, so a band near its top and
one near its bottom differ; a flat rectangle of that colour would be one colour in both. The bands are
taken at the left of the rectangle, clear of a centred label. At least one frame on screen must be
shaded (one drawn flat beside it may be hidden under another widget). Standard library only.
"""
import struct
import sys
import zlib


def read_png(path):
    """(width, height, rows of (r, g, b, a) tuples) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            if depth != 8 or ctype not in (2, 6):
                raise ValueError(f"{path}: only 8-bit RGB or RGBA")
            bpp = 3 if ctype == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(w)])
        prev = line
    return w, h, rows


def band(rows, x0, x1, y0, y1):
    n = max((x1 - x0) * (y1 - y0), 1)
    return [sum(rows[y][x][k] for y in range(y0, y1) for x in range(x0, x1)) / n for k in range(3)]


def main():
    shot, log = sys.argv[1], sys.argv[2]
    sprites, listed = [], []
    with open(log, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("screenshot: "):
                if line.startswith(f"screenshot: {shot} "):
                    sprites = listed
                listed = []
            elif line.startswith("ui: sprite "):
                name, *nums = line.split()[2:]
                listed.append((name, *map(int, nums)))
    w, h, rows = read_png(shot)
    shaded, flat = [], []
    for name, x, y, sw, sh, r, g, b, a in sprites:
        if name not in ("Button", "Panel") or a < 255 or sw < 40 or sh < 40:
            continue
        x0, x1 = x + sw * 3 // 100 + 2, x + sw * 20 // 100
        top, bottom = (y + sh * 15 // 100, y + sh * 25 // 100), (y + sh * 75 // 100, y + sh * 85 // 100)
        if x0 < 0 or x1 > w or top[0] < 0 or bottom[1] > h or x1 <= x0:
            continue
        t, bo = band(rows, x0, x1, *top), band(rows, x0, x1, *bottom)
        (shaded if max(abs(p - q) for p, q in zip(t, bo)) >= 6 else flat).append(f"{name}@{x},{y}")
    if flat and not shaded:
        print(f"{shot}: frames drawn flat, as plain rectangles: {' '.join(flat[:5])}")
        return 1
    if not shaded:
        print(f"{shot}: no opaque frame sprite on screen to check ({len(sprites)} sprites listed)")
        return 1
    print(f"ok: {shot}: {len(shaded)} frame sprites drawn shaded, {len(sprites)} sprites in all")
    return 0


if __name__ == "__main__":
    sys.exit(main())

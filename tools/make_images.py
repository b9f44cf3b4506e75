#!/usr/bin/env python3
"""Draws the game's pictures from code: the canvases' sprites and the city's surface textures.

    tools/make_images.py [SCENES_FOLDER]    writes SCENES_FOLDER/sprites/*.png, sprites/sprites.json and
                                             SCENES_FOLDER/textures/*.png (default: the repository's scenes/)

Sprites are white or grey where a widget's colour should show (the window multiplies them by it) and
carry their own colours only where they must read in any tint. `sprites.json` gives the frames' borders
in pixels, kept unstretched when a frame covers a larger rectangle. Textures are 64 x 64 and tile; their
alpha says where a material's colour tints them (255) and where they keep their own paint (0: a window's
glass, a road's markings). Everything is drawn with signed distances and one sample a pixel, so a run is
quick and always writes the same bytes. Standard library only.
"""
import json
import math
import os
import random
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import city_layout as L  # noqa: E402


# ---- a small canvas ---------------------------------------------------------------------------------------

class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def over(self, x, y, rgba, cover=1.0):
        """Paints a colour over pixel (x, y) with `cover` of its alpha."""
        if not (0 <= x < self.w and 0 <= y < self.h) or cover <= 0:
            return
        d = self.px[y * self.w + x]
        a = rgba[3] / 255 * min(cover, 1.0)
        da = d[3] / 255
        out_a = a + da * (1 - a)
        if out_a <= 0:
            return
        for i in range(3):
            d[i] = (rgba[i] * a + d[i] * da * (1 - a)) / out_a
        d[3] = out_a * 255

    def shape(self, sd, colour):
        """Fills where the signed distance sd(x, y) (pixels, negative inside) is below 0, smoothed over a
        pixel. `colour` is an RGBA tuple or a function of (x, y) giving one."""
        for y in range(self.h):
            for x in range(self.w):
                d = sd(x + 0.5, y + 0.5)
                if d < 0.5:
                    self.over(x, y, colour(x, y) if callable(colour) else colour, 0.5 - d)

    def set(self, x, y, rgba):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = list(rgba)

    def png(self):
        rows = b"".join(b"\0" + bytes(max(0, min(255, round(c))) for p in self.px[y * self.w:(y + 1) * self.w]
                                       for c in p) for y in range(self.h))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


# Signed distances, in pixels.
def box(cx, cy, hw, hh, r=0.0):
    def sd(x, y):
        qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return sd


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def segment(ax, ay, bx, by, width):
    def sd(x, y):
        px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy or 1)))
        return math.hypot(px - dx * t, py - dy * t) - width / 2
    return sd


def polygon(pts):
    def sd(x, y):
        d = min(math.hypot(x - pts[0][0], y - pts[0][1]), 1e9)
        inside = False
        for i in range(len(pts)):
            (ax, ay), (bx, by) = pts[i - 1], pts[i]
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy or 1)))
            d = min(d, math.hypot(x - ax - dx * t, y - ay - dy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * dx / (dy or 1e-9):
                inside = not inside
        return -d if inside else d
    return sd


def union(*sds):
    return lambda x, y: min(s(x, y) for s in sds)


def cut(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def grey(v, a=255):
    return (v, v, v, a)


def vgrad(top, bottom, h):
    """A colour running from `top` to `bottom` down a picture h high."""
    return lambda x, y: tuple(t + (b - t) * (y / max(h - 1, 1)) for t, b in zip(top, bottom))


# ---- sprites ------------------------------------------------------------------------------------------

S = 96  # frames and icons are drawn 96 x 96 unless said


def frame_button():
    c = Canvas(S, S)
    c.shape(box(48, 50, 46, 45, 18), grey(120, 255))                          # the edge beneath
    c.shape(box(48, 47, 45, 44, 17), vgrad((255, 255, 255, 255), (200, 200, 205, 255), S))
    c.shape(box(48, 24, 38, 14, 12), (255, 255, 255, 70))                      # the sheen on top
    return c


def frame_panel():
    c = Canvas(S, S)
    c.shape(box(48, 48, 47, 47, 20), grey(255))
    c.shape(box(48, 48, 43, 43, 17), vgrad((215, 218, 225, 255), (185, 188, 195, 255), S))
    return c


def frame_tile():
    """A reward day's card: a lighter face inside a thin rim."""
    c = Canvas(S, S)
    c.shape(box(48, 48, 47, 47, 14), grey(170))
    c.shape(box(48, 48, 44, 44, 12), vgrad((255, 255, 255, 255), (225, 228, 235, 255), S))
    return c


def round_pad():
    """A joystick's base and the round touch buttons: a disc with a rim."""
    c = Canvas(S, S)
    c.shape(disc(48, 48, 46), grey(150, 200))
    c.shape(disc(48, 48, 41), grey(230, 160))
    c.shape(ring(48, 48, 43.5, 3), grey(255))
    return c


def icon_face(symbol, colour=(255, 255, 255, 255)):
    """A power button: the button's face (tinted by its colour) with a lighter symbol in its upper part,
    where the label beneath leaves room."""
    c = frame_button()
    c.shape(box(48, 36, 30, 26, 14), (90, 90, 100, 110))
    c.shape(symbol, colour)
    return c


def flame(cx, cy, s):
    return union(polygon([(cx - 0.5 * s, cy + 0.45 * s), (cx - 0.55 * s, cy - 0.05 * s), (cx - 0.25 * s, cy - 0.5 * s),
                          (cx - 0.15 * s, cy - 0.1 * s), (cx, cy - 0.75 * s), (cx + 0.2 * s, cy - 0.2 * s),
                          (cx + 0.35 * s, cy - 0.45 * s), (cx + 0.55 * s, cy), (cx + 0.45 * s, cy + 0.45 * s)]),
                 disc(cx, cy + 0.28 * s, 0.5 * s))


def bolt(cx, cy, s):
    return polygon([(cx + 0.15 * s, cy - 0.8 * s), (cx - 0.45 * s, cy + 0.1 * s), (cx - 0.02 * s, cy + 0.1 * s),
                    (cx - 0.2 * s, cy + 0.8 * s), (cx + 0.45 * s, cy - 0.15 * s), (cx + 0.02 * s, cy - 0.15 * s)])


def snowflake(cx, cy, s):
    arms = []
    for k in range(3):
        a = math.pi / 3 * k
        dx, dy = math.cos(a) * s * 0.75, math.sin(a) * s * 0.75
        arms.append(segment(cx - dx, cy - dy, cx + dx, cy + dy, s * 0.16))
        for sign in (-1, 1):
            ex, ey = cx + sign * dx * 0.6, cy + sign * dy * 0.6
            for b in (-1, 1):
                ba = a + b * math.pi / 4
                arms.append(segment(ex, ey, ex + sign * math.cos(ba) * s * 0.25, ey + sign * math.sin(ba) * s * 0.25,
                                    s * 0.12))
    return union(*arms)


def swirl(cx, cy, s):
    parts = []
    for k, r in enumerate((0.75, 0.5, 0.28)):
        y = cy - 0.45 * s + k * 0.42 * s
        parts.append(segment(cx - 0.7 * s, y, cx + (r - 0.1) * s, y, s * 0.14))
        parts.append(cut(ring(cx + (r - 0.1) * s, y - 0.18 * s, 0.18 * s, s * 0.14), box(cx, y, 0.8 * s, 0.18 * s)))
    return union(*parts)


def orb(cx, cy, s):
    return union(disc(cx, cy, 0.45 * s), ring(cx, cy, 0.7 * s, 0.1 * s))


POWER_SYMBOLS = [swirl, snowflake, flame, bolt, orb]  # the shops' order: air, snow, fire, electric, red


def power_preview(symbol):
    """A power in its shop: the symbol large, white, tinted by the power's colour."""
    c = Canvas(S, S * 4 // 3)
    c.shape(disc(48, 64, 44), grey(255, 60))
    c.shape(symbol(48, 64, 40), grey(255))
    return c


def costume_preview():
    """A costume in its shop: the hero standing, white where the costume's colour goes, with a mask."""
    c = Canvas(S, S * 4 // 3)
    suit = grey(255)
    body = union(disc(48, 20, 11),                                                   # head
                 box(48, 52, 16, 22, 6),                                             # chest and belly
                 segment(34, 36, 24, 66, 8), segment(62, 36, 72, 66, 8),             # arms
                 segment(41, 72, 38, 118, 10), segment(55, 72, 58, 118, 10))         # legs
    c.shape(body, suit)
    c.shape(box(48, 19, 9, 3, 2), (30, 30, 40, 255))                                 # the eyes' band
    c.shape(polygon([(38, 40), (58, 40), (48, 56)]), (40, 40, 55, 120))              # the emblem
    c.shape(box(48, 74, 17, 2.5), (40, 40, 55, 140))                                 # the belt
    return c


def pause_icon():
    c = Canvas(S, S)
    c.shape(union(box(36, 48, 7, 24, 3), box(60, 48, 7, 24, 3)), grey(255))
    return c


def coin():
    c = Canvas(S, S)
    c.shape(disc(48, 48, 44), (200, 140, 20, 255))
    c.shape(disc(48, 46, 38), (255, 215, 60, 255))
    c.shape(ring(48, 46, 30, 4), (215, 160, 30, 255))
    c.shape(box(48, 46, 5, 16, 2), (215, 160, 30, 255))
    return c


def lock():
    c = Canvas(S, S)
    c.shape(cut(box(48, 36, 22, 24, 20), box(48, 42, 13, 24, 12)), grey(225))
    c.shape(box(48, 62, 30, 24, 6), (235, 190, 60, 255))
    c.shape(union(disc(48, 58, 6), box(48, 68, 3, 8)), (90, 60, 20, 255))
    return c


def crosshair():
    c = Canvas(S, S)
    c.shape(ring(48, 48, 30, 5), grey(255))
    c.shape(union(*[segment(48 + dx * 22, 48 + dy * 22, 48 + dx * 44, 48 + dy * 44, 5)
                    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))]), grey(255))
    c.shape(disc(48, 48, 4), grey(255))
    return c


def minimap():
    """The city from above, as the minimap shows it: ground, roads, the river, the parks."""
    n = 256
    c = Canvas(n, n, (70, 78, 72, 255))
    k = n / (2 * L.HALF)

    def to_px(x, z):
        return (x + L.HALF) * k, (L.HALF - z) * k
    parks = [(-80, 80, 0, 160), (80, 160, 150, 220), (0, 220, 80, 300), (180, -110, 300, 110)]
    for x0, z0, x1, z1 in parks:
        (a, b), (cc, d) = to_px(x0, z1), to_px(x1, z0)
        c.shape(box((a + cc) / 2, (b + d) / 2, (cc - a) / 2, (d - b) / 2), (70, 120, 60, 255))
    (a, _), (b, _) = to_px(L.RIVER[0], 0), to_px(L.RIVER[1], 0)
    c.shape(box((a + b) / 2, n / 2, (b - a) / 2, n), (50, 100, 170, 255))
    w = L.ROAD_WIDTH * k / 2
    for x in L.AVENUES:
        (px, top), (_, bottom) = to_px(x, L.STREETS[-1]), to_px(x, L.STREETS[0])
        c.shape(box(px, (top + bottom) / 2, w, (bottom - top) / 2 + w), (200, 200, 190, 255))
    for z in L.STREETS:
        (left, py), (right, _) = to_px(L.AVENUES[0], z), to_px(L.AVENUES[-1] if z not in L.BRIDGE_STREETS
                                                               else L.COUNTRY_ROAD, z)
        c.shape(box((left + right) / 2, py, (right - left) / 2 + w, w), (200, 200, 190, 255))
    (px, top), (_, bottom) = to_px(L.COUNTRY_ROAD, 160), to_px(L.COUNTRY_ROAD, -160)
    c.shape(box(px, (top + bottom) / 2, w, (bottom - top) / 2), (200, 200, 190, 255))
    return c


def map_marker(colour):
    """A place on the minimap: a pin."""
    c = Canvas(48, 48)
    c.shape(union(disc(24, 18, 14), polygon([(12, 24), (36, 24), (24, 46)])), (30, 30, 30, 255))
    c.shape(union(disc(24, 18, 11), polygon([(15, 24), (33, 24), (24, 42)])), colour)
    c.shape(disc(24, 18, 4), grey(255))
    return c


def map_hero():
    """The hero on the minimap: an arrow pointing up, the way he looks."""
    c = Canvas(48, 48)
    c.shape(polygon([(24, 4), (42, 42), (24, 32), (6, 42)]), (20, 20, 30, 255))
    c.shape(polygon([(24, 10), (37, 38), (24, 29), (11, 38)]), (80, 200, 255, 255))
    return c


def gun():
    c = Canvas(S, S)
    dark = (50, 52, 58, 255)
    c.shape(union(box(50, 40, 34, 9, 3), box(30, 58, 9, 18, 4), box(76, 30, 6, 3)), dark)
    c.shape(cut(ring(44, 54, 8, 3), box(44, 46, 10, 8)), dark)
    c.shape(box(50, 36, 30, 2), (120, 125, 135, 255))
    return c


def advert(w, h, label_bars):
    """An advert's placeholder: a sunny card with blocks where its words would be."""
    c = Canvas(w, h)
    c.shape(box(w / 2, h / 2, w / 2, h / 2, 6), vgrad((255, 200, 70, 255), (255, 120, 80, 255), h))
    c.shape(disc(h * 0.55, h / 2, h * 0.32), (255, 255, 255, 230))
    c.shape(bolt(h * 0.55, h / 2, h * 0.3), (255, 140, 40, 255))
    for i, frac in enumerate(label_bars):
        y = h * (0.3 + 0.22 * i)
        c.shape(box(h * 1.1 + (w - h * 1.4) * frac / 2, y, (w - h * 1.4) * frac / 2, h * 0.06, 3),
                (255, 255, 255, 220))
    return c


def gift():
    c = Canvas(S, S)
    c.shape(box(48, 60, 34, 28, 4), (220, 60, 70, 255))
    c.shape(box(48, 34, 38, 9, 3), (240, 80, 90, 255))
    c.shape(union(box(48, 60, 6, 28), box(48, 34, 6, 9)), (255, 215, 70, 255))
    c.shape(union(ring(38, 20, 8, 5), ring(58, 20, 8, 5)), (255, 215, 70, 255))
    return c


WEAPON_ICONS = ("Minigun", "MiniRocket", "Mortar", "Rocket", "Bomb", "Cannon")


def weapon_icon(kind):
    """The helicopter screen's weapon icons, white on clear (the screen tints them), nose to the right."""
    c = Canvas(S, S)
    white = (255, 255, 255, 255)

    def rocket(x, y, length, r):
        return union(box(x, y, length, r), polygon([(x + length, y - r), (x + length + r * 2.5, y),
                                                   (x + length, y + r)]),
                     polygon([(x - length - r, y - r * 2), (x - length + r, y - r), (x - length + r, y + r),
                              (x - length - r, y + r * 2)]))
    if kind == "Minigun":
        c.shape(union(*[box(56, 34 + i * 14, 28, 3.5) for i in range(3)], box(24, 48, 10, 20, 4)), white)
    elif kind == "MiniRocket":
        c.shape(union(*[rocket(44, 26 + i * 22, 20, 4) for i in range(3)]), white)
    elif kind == "Mortar":
        c.shape(union(segment(30, 70, 66, 28, 16), box(42, 80, 28, 5, 2)), white)
    elif kind == "Rocket":
        c.shape(rocket(44, 48, 26, 9), white)
    elif kind == "Bomb":
        c.shape(union(disc(44, 48, 24), box(76, 48, 6, 16, 2), segment(60, 48, 74, 48, 6)), white)
    else:  # the standard gun: one round
        c.shape(union(box(40, 48, 22, 12, 2), disc(62, 48, 12), box(16, 48, 4, 14)), white)
    return c


def sprites():
    """Name: (canvas, 9-slice border in pixels or 0 for a picture stretched whole)."""
    out = {"Button": (frame_button(), 30), "Panel": (frame_panel(), 28), "Tile": (frame_tile(), 20),
           "Round": (round_pad(), 0), "Pause": (pause_icon(), 0), "Coin": (coin(), 0), "Lock": (lock(), 0),
           "Crosshair": (crosshair(), 0), "Minimap": (minimap(), 0), "MapHero": (map_hero(), 0),
           "MapMission": (map_marker((255, 200, 40, 255)), 0), "MapJob": (map_marker((90, 220, 110, 255)), 0),
           "Gun": (gun(), 0), "Gift": (gift(), 0), "CostumePreview": (costume_preview(), 0),
           "AdBanner": (advert(256, 40, (0.9, 0.6)), 0), "AdFullScreen": (advert(256, 144, (0.8, 0.5, 0.65)), 0)}
    out.update({f"Weapon{kind}": (weapon_icon(kind), 0) for kind in WEAPON_ICONS})
    for name, sym in zip(("Air", "Snow", "Fire", "Electric", "Red"), POWER_SYMBOLS):
        out[f"Power{name}"] = (icon_face(sym(48, 36, 20)), 0)
        out[f"Power{name}Preview"] = (power_preview(sym), 0)
    return out


# ---- textures (64 x 64, tiling) -------------------------------------------------------------------------

T = 64


def noise_fill(c, base, spread, seed, alpha=255):
    rng = random.Random(seed)
    for y in range(T):
        for x in range(T):
            c.set(x, y, grey(base + rng.uniform(-spread, spread), alpha))


def facade(kind):
    """One bay of a wall: a window (glass keeps its colour) in plaster that takes the material's."""
    c = Canvas(T, T)
    noise_fill(c, 232, 8, 1)
    if kind == "tower":   # office floors: wide glass, a thin mullion, a spandrel band
        glass = vgrad((95, 130, 165, 0), (45, 65, 95, 0), T)
        for y in range(T):
            for x in range(T):
                if 8 <= y < 52 and 4 <= x < 60:
                    r, g, b, _ = glass(x, y)
                    if 30 <= x < 33:
                        c.set(x, y, grey(200, 255))
                    else:
                        sheen = 30 if (x - y) % 40 < 6 else 0
                        c.set(x, y, (r + sheen, g + sheen, b + sheen, 0))
        for x in range(T):
            c.set(x, 7, grey(180, 255))
            c.set(x, 52, grey(255, 255))
    else:                 # houses and low blocks: a framed window with a sill
        for y in range(14, 50):
            for x in range(18, 46):
                r, g, b, _ = vgrad((120, 150, 180, 0), (60, 80, 110, 0), T)(x, y)
                frame = x in (18, 19, 44, 45, 31, 32) or y in (14, 15, 31, 48, 49)
                c.set(x, y, (245, 245, 240, 0) if frame else (r, g, b, 0))
        for x in range(15, 49):
            for y in (50, 51, 52):
                c.set(x, y, grey(190, 255))
    return c


def roof():
    c = Canvas(T, T)
    noise_fill(c, 150, 30, 2)
    rng = random.Random(3)
    for _ in range(40):   # gravel specks
        x, y = rng.randrange(T), rng.randrange(T)
        c.set(x, y, grey(rng.choice((90, 210))))
    return c


def road():
    """Across: kerb-side lines at both edges and a dashed centre line; along: 64 pixels a repeat."""
    c = Canvas(T, T)
    noise_fill(c, 225, 18, 4)
    white, yellow = (235, 235, 230, 0), (240, 200, 60, 0)
    for y in range(T):
        for x in (3, 60):
            c.set(x, y, white)
        if y < 36:
            for x in (31, 32):
                c.set(x, y, yellow)
    return c


def crossing():
    """A junction's square: zebra stripes along its four sides, plain asphalt between them."""
    c = Canvas(T, T)
    noise_fill(c, 225, 18, 5)
    stripe = (240, 240, 235, 0)
    for i in range(T):
        for j in range(2, 10):
            on = (i // 3) % 2 == 0 and 10 <= i < T - 10
            if on:
                c.set(i, j, stripe)
                c.set(i, T - 1 - j, stripe)
                c.set(j, i, stripe)
                c.set(T - 1 - j, i, stripe)
    return c


def paving(cell, seed, joint=150):
    """Slabs `cell` pixels a side with dark joints."""
    c = Canvas(T, T)
    noise_fill(c, 228, 10, seed)
    rng = random.Random(seed)
    for by in range(0, T, cell):
        for bx in range(0, T, cell):
            v = rng.uniform(-12, 12)
            for y in range(by, by + cell):
                for x in range(bx, bx + cell):
                    p = c.px[y * T + x]
                    c.set(x, y, grey(joint) if x == bx or y == by else grey(p[0] + v))
    return c


def stone_blocks():
    c = Canvas(T, T)
    noise_fill(c, 220, 14, 6)
    for row in range(4):
        y0 = row * 16
        off = 16 if row % 2 else 0
        for x in range(T):
            c.set(x, y0, grey(120))
        for bx in range(off, T + off, 32):
            for y in range(y0, y0 + 16):
                c.set(bx % T, y, grey(120))
    return c


def grass():
    c = Canvas(T, T)
    rng = random.Random(7)
    for y in range(T):
        for x in range(T):
            v = 215 + rng.uniform(-25, 25)
            c.set(x, y, (v * 0.95, v, v * 0.85, 255))
    for _ in range(120):  # blades catching the light
        x, y = rng.randrange(T), rng.randrange(T)
        c.set(x, y, (255, 255, 225, 255))
        c.set(x, (y + 1) % T, (245, 250, 215, 255))
    return c


def water():
    c = Canvas(T, T)
    for y in range(T):
        for x in range(T):
            w = math.sin((x + 6 * math.sin(y * math.tau / T * 2)) * math.tau / T * 3)
            v = 220 + 25 * w
            c.set(x, y, grey(v))
    return c


def dirt():
    c = Canvas(T, T)
    noise_fill(c, 220, 25, 8)
    rng = random.Random(9)
    for _ in range(60):
        x, y = rng.randrange(T), rng.randrange(T)
        c.set(x, y, grey(150))
    return c


def metal():
    """Corrugated sheets: ribs every 8 pixels."""
    c = Canvas(T, T)
    for y in range(T):
        for x in range(T):
            c.set(x, y, grey(215 + 30 * math.cos(x * math.tau / 8)))
    return c


def textures():
    return {"Windows": facade("tower"), "HouseWindows": facade("house"), "Roof": roof(), "Road": road(),
            "Crossing": crossing(), "Sidewalk": paving(16, 10), "Paving": paving(32, 11), "Stone": stone_blocks(),
            "Grass": grass(), "Water": water(), "Dirt": dirt(), "Metal": metal()}


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "scenes")
    for folder in ("sprites", "textures"):
        os.makedirs(os.path.join(out, folder), exist_ok=True)
    borders = {}
    for name, (canvas, border) in sorted(sprites().items()):
        with open(os.path.join(out, "sprites", name + ".png"), "wb") as f:
            f.write(canvas.png())
        if border:
            borders[name] = {"border": border}
    with open(os.path.join(out, "sprites", "sprites.json"), "w", encoding="utf-8") as f:
        json.dump(borders, f, indent=2, sort_keys=True)
        f.write("\n")
    for name, canvas in sorted(textures().items()):
        with open(os.path.join(out, "textures", name + ".png"), "wb") as f:
            f.write(canvas.png())
    print(f"wrote {out}/sprites and {out}/textures")


if __name__ == "__main__":
    main()

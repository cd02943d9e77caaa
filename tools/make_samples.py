#!/usr/bin/env python3
"""Generate the sample palette and aircraft textures in samples/.

Everything is drawn from scratch here, so the samples carry no third-party
artwork. There is no randomness: reruns give byte-identical files.

    python3 tools/make_samples.py [OUTDIR]
"""

import math
import sys
from pathlib import Path

SIZE = 256

# The palette is 16 ramps of 16 shades, dark to light. Keeping every ramp
# exactly 16 long means any pixel can be shaded by moving its low nibble.
(GREY, CREAM, RED, ORANGE, YELLOW, GREEN, OLIVE, SKY,
 BLUE, NAVY, METAL, GOLD, BROWN, MAROON, PURPLE, TEAL) = range(0, 256, 16)

# (darkest, base at shade 10, lightest). The base sits high in the ramp so
# most shades are usable for curved-surface shading below the highlight.
RAMPS = [
    ((0, 0, 0), (170, 170, 170), (255, 255, 255)),        # grey: 0 is black
    ((60, 56, 46), (232, 226, 206), (255, 253, 246)),     # cream / white
    ((40, 6, 8), (198, 28, 36), (255, 150, 140)),         # red
    ((50, 20, 4), (232, 112, 24), (255, 200, 140)),       # orange
    ((52, 44, 4), (240, 200, 30), (255, 246, 170)),       # yellow
    ((6, 36, 12), (40, 150, 60), (170, 240, 170)),        # green
    ((14, 22, 10), (74, 94, 48), (170, 190, 130)),        # olive drab
    ((10, 30, 46), (110, 170, 220), (225, 245, 255)),     # sky / glass
    ((6, 14, 50), (30, 80, 190), (150, 190, 255)),        # blue
    ((2, 4, 16), (20, 34, 86), (110, 130, 190)),          # dark navy
    ((30, 32, 36), (168, 174, 182), (246, 248, 252)),     # silver / metal
    ((40, 28, 6), (196, 150, 52), (255, 236, 170)),       # gold
    ((30, 18, 10), (126, 80, 46), (220, 180, 140)),       # brown / tan
    ((26, 4, 10), (122, 20, 40), (220, 120, 140)),        # maroon
    ((20, 8, 34), (108, 54, 160), (210, 170, 245)),       # purple
    ((4, 30, 30), (20, 140, 140), (160, 235, 230)),       # teal
]


def lerp(a, b, t):
    return int(a + (b - a) * t + 0.5)


def build_palette():
    out = bytearray()
    for dark, mid, light in RAMPS:
        for s in range(16):
            if s <= 10:
                a, b, t = dark, mid, s / 10
            else:
                a, b, t = mid, light, (s - 10) / 5
            r, g, bl = (lerp(a[i], b[i], t) for i in range(3))
            out += bytes((bl, g, r, 0))
    return bytes(out)


# Ordered dither so 16 shades read as a smooth gradient instead of bands.
BAYER = (0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5)


def dither(ramp, level, x, y):
    t = (BAYER[(y & 3) * 4 + (x & 3)] + 0.5) / 16
    return ramp + min(15, max(0, int(math.floor(level + t))))


# 5x7 block font. Only what the samples need plus the rest of A-Z/0-9, so
# the font can be reused for any invented registration.
FONT_ROWS = {
    "A": ".###. #...# #...# ##### #...# #...# #...#",
    "B": "####. #...# #...# ####. #...# #...# ####.",
    "C": ".###. #...# #.... #.... #.... #...# .###.",
    "D": "###.. #..#. #...# #...# #...# #..#. ###..",
    "E": "##### #.... #.... ####. #.... #.... #####",
    "F": "##### #.... #.... ####. #.... #.... #....",
    "G": ".###. #...# #.... #.### #...# #...# .####",
    "H": "#...# #...# #...# ##### #...# #...# #...#",
    "I": ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",
    "J": "..### ...#. ...#. ...#. ...#. #..#. .##..",
    "K": "#...# #..#. #.#.. ##... #.#.. #..#. #...#",
    "L": "#.... #.... #.... #.... #.... #.... #####",
    "M": "#...# ##.## #.#.# #.#.# #...# #...# #...#",
    "N": "#...# #...# ##..# #.#.# #..## #...# #...#",
    "O": ".###. #...# #...# #...# #...# #...# .###.",
    "P": "####. #...# #...# ####. #.... #.... #....",
    "Q": ".###. #...# #...# #...# #.#.# #..#. .##.#",
    "R": "####. #...# #...# ####. #.#.. #..#. #...#",
    "S": ".#### #.... #.... .###. ....# ....# ####.",
    "T": "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",
    "U": "#...# #...# #...# #...# #...# #...# .###.",
    "V": "#...# #...# #...# #...# #...# .#.#. ..#..",
    "W": "#...# #...# #...# #.#.# #.#.# #.#.# .#.#.",
    "X": "#...# #...# .#.#. ..#.. .#.#. #...# #...#",
    "Y": "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..",
    "Z": "##### ....# ...#. ..#.. .#... #.... #####",
    "0": ".###. #...# #..## #.#.# ##..# #...# .###.",
    "1": "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.",
    "2": ".###. #...# ....# ...#. ..#.. .#... #####",
    "3": "####. ....# ....# .###. ....# ....# ####.",
    "4": "...#. ..##. .#.#. #..#. ##### ...#. ...#.",
    "5": "##### #.... ####. ....# ....# #...# .###.",
    "6": "..##. .#... #.... ####. #...# #...# .###.",
    "7": "##### ....# ...#. ..#.. .#... .#... .#...",
    "8": ".###. #...# #...# .###. #...# #...# .###.",
    "9": ".###. #...# #...# .#### ....# ...#. .##..",
    "-": "..... ..... ..... ##### ..... ..... .....",
    " ": "..... ..... ..... ..... ..... ..... .....",
}
FONT = {ch: [row for row in rows.split()] for ch, rows in FONT_ROWS.items()}
GLYPH_W, GLYPH_H = 5, 7

REGISTRATION = "QM-RSH"
OPERATOR = "QUILLMARSH AIR"


def text_width(s, sx):
    return (len(s) * (GLYPH_W + 1) - 1) * sx


class Canvas:
    """An 8-bit indexed picture, row 0 at the top while drawing.

    With `mirror` set every x is reflected, so one drawing routine can paint
    both sides of a symmetric surface; clear it before lettering.
    """

    def __init__(self, fill=0):
        self.px = bytearray([fill]) * (SIZE * SIZE)
        self.mirror = False

    def _at(self, x, y):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            return y * SIZE + (SIZE - 1 - x if self.mirror else x)
        return None

    def get(self, x, y):
        i = self._at(x, y)
        return None if i is None else self.px[i]

    def put(self, x, y, c):
        i = self._at(x, y)
        if i is not None:
            self.px[i] = c

    def adjust(self, x, y, n):
        """Shift a pixel n shades within its own ramp (grooves, rivets)."""
        i = self._at(x, y)
        if i is not None:
            c = self.px[i]
            self.px[i] = (c & 0xF0) | min(15, max(0, (c & 15) + n))

    def paint(self, x, y, paint):
        self.put(x, y, paint(x, y) if callable(paint) else paint)

    def rect(self, x0, y0, x1, y1, paint):
        for y in range(max(0, y0), min(SIZE, y1)):
            for x in range(max(0, x0), min(SIZE, x1)):
                self.paint(x, y, paint)

    def where(self, inside, paint):
        for y in range(SIZE):
            for x in range(SIZE):
                if inside(x, y):
                    self.paint(x, y, paint)

    def polygon(self, pts, paint):
        n = len(pts)
        ys = [p[1] for p in pts]
        for y in range(max(0, int(min(ys))), min(SIZE, int(max(ys)) + 1)):
            yc = y + 0.5
            xs = []
            for i in range(n):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % n]
                if (ya <= yc < yb) or (yb <= yc < ya):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(max(0, math.ceil(a - 0.5)), min(SIZE, math.ceil(b - 0.5))):
                    self.paint(x, y, paint)

    def disc(self, cx, cy, r, paint):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.paint(x, y, paint)

    def rrect(self, x0, y0, x1, y1, r, paint):
        for y in range(y0, y1):
            for x in range(x0, x1):
                if in_rrect(x, y, x0, y0, x1, y1, r):
                    self.paint(x, y, paint)

    def groove_rrect(self, x0, y0, x1, y1, r, depth=5):
        """Recessed outline of a door or access panel, lit from above."""
        for y in range(y0 - 1, y1 + 1):
            for x in range(x0 - 1, x1 + 1):
                if in_rrect(x, y, x0, y0, x1, y1, r) and not in_rrect(x, y, x0 + 1, y0 + 1, x1 - 1, y1 - 1, max(0, r - 1)):
                    self.adjust(x, y, -depth)
                elif in_rrect(x, y, x0 + 1, y0 + 1, x1 - 1, y1 - 1, max(0, r - 1)) and not in_rrect(x, y, x0 + 2, y0 + 2, x1 - 2, y1 - 2, max(0, r - 2)):
                    self.adjust(x, y, 2 if (y <= y0 + 1 or x <= x0 + 1) else -1)

    def groove_h(self, x0, x1, yfn, depth=4):
        for x in range(x0, x1):
            y = int(round(yfn(x)))
            self.adjust(x, y, -depth)
            self.adjust(x, y + 1, 2)

    def groove_v(self, xfn, y0, y1, depth=4):
        for y in range(y0, y1):
            x = int(round(xfn(y)))
            self.adjust(x, y, -depth)
            self.adjust(x + 1, y, 2)

    def rivets_h(self, x0, x1, yfn, step=5, depth=2):
        for x in range(x0, x1, step):
            self.adjust(x, int(round(yfn(x))), -depth)

    def rivets_v(self, xfn, y0, y1, step=5, depth=2):
        for y in range(y0, y1, step):
            self.adjust(int(round(xfn(y))), y, -depth)

    def text(self, x, y, s, ramp, sx=1, sy=1, shade=10, bevel=False, shadow=None):
        """Block lettering from FONT; each font dot becomes an sx*sy block."""
        cells = set()
        for i, ch in enumerate(s.upper()):
            for gy, row in enumerate(FONT[ch]):
                for gx, dot in enumerate(row):
                    if dot == "#":
                        cells.add((i * (GLYPH_W + 1) + gx, gy))
        if shadow:
            dx, dy, colour = shadow
            for cx, cy in cells:
                self.rect(x + cx * sx + dx, y + cy * sy + dy,
                          x + (cx + 1) * sx + dx, y + (cy + 1) * sy + dy, colour)
        edge = max(1, min(sx, sy) // 4)
        for cx, cy in cells:
            bx, by = x + cx * sx, y + cy * sy
            for yy in range(sy):
                for xx in range(sx):
                    s_ = shade
                    if bevel:
                        if yy < edge and (cx, cy - 1) not in cells:
                            s_ += 3
                        elif yy >= sy - edge and (cx, cy + 1) not in cells:
                            s_ -= 3
                        elif xx < edge and (cx - 1, cy) not in cells:
                            s_ += 2
                        elif xx >= sx - edge and (cx + 1, cy) not in cells:
                            s_ -= 2
                    self.put(bx + xx, by + yy, ramp + min(15, max(0, s_)))

    def file_bytes(self):
        # Stored rows run bottom-up, so write the picture's last row first.
        return b"".join(bytes(self.px[y * SIZE:(y + 1) * SIZE]) for y in reversed(range(SIZE)))


def in_rrect(x, y, x0, y0, x1, y1, r):
    px, py = x + 0.5, y + 0.5
    if not (x0 <= px < x1 and y0 <= py < y1):
        return False
    qx = min(max(px, x0 + r), x1 - r)
    qy = min(max(py, y0 + r), y1 - r)
    return (px - qx) ** 2 + (py - qy) ** 2 <= r * r


def coat(ramp, light, offset=0.0):
    """Paint in `ramp`, shaded by the surface's lighting function."""
    return lambda x, y: dither(ramp, light(x, y) + offset, x, y)


def glass(x0, y0, x1, y1):
    """Window glazing: dark at the bottom with a diagonal sky reflection."""
    def paint(x, y):
        t = (y - y0) / max(1, y1 - y0)
        level = 6.5 - 4 * t
        if 4 <= (x - x0) + (y - y0) * 0.6 - (x1 - x0) * 0.25 < 8:
            level += 5
        return dither(SKY, level, x, y)
    return paint


def window(cv, x0, y0, x1, y1, r):
    cv.rrect(x0 - 2, y0 - 2, x1 + 2, y1 + 2, r + 2, GREY + 3)  # rubber seal
    cv.rrect(x0 - 1, y0 - 1, x1 + 1, y1 + 1, r + 1, METAL + 6)
    cv.rrect(x0, y0, x1, y1, r, glass(x0, y0, x1, y1))


# --- fuselage -------------------------------------------------------------

def fuselage_light(x, y):
    # Cylinder lit from above: brightest a quarter of the way down, dark belly.
    return 6.5 + 6 * math.cos((y - 64) / 215 * math.pi)


def cheat(x):
    """Centre of the cheat line; it climbs gently toward the tail."""
    return 136 - 0.13 * x


def belly(x):
    return 206 - 0.09 * x


def fuselage(right_side):
    cv = Canvas()
    # Logical x runs nose (0) to tail (255); the right side is the mirror.
    cv.mirror = right_side
    light = fuselage_light

    def base(x, y):
        c = cheat(x)
        b = belly(x)
        if y >= b + 4:
            return dither(NAVY, light(x, y) + 2, x, y)
        if y >= b + 1:
            return dither(GOLD, light(x, y) + 2, x, y)
        if c - 15 <= y < c - 12 or c + 12 <= y < c + 15:
            return dither(NAVY, light(x, y) + 1, x, y)
        if c - 9 <= y < c + 9:
            return dither(RED, light(x, y), x, y)
        return dither(CREAM, light(x, y) + 0.5, x, y)

    cv.rect(0, 0, SIZE, SIZE, base)

    # Engine cowling: seam, cooling louvres and exhaust stub.
    cv.groove_v(lambda y: 28, 0, SIZE)
    cv.rivets_v(lambda y: 31, 2, SIZE)
    for y in range(150, 196, 7):
        for x in range(6, 22):
            cv.adjust(x, y, -6)
            cv.adjust(x, y + 1, -3)
            cv.adjust(x, y - 1, 2)
    cv.rrect(6, 212, 22, 224, 5, GREY + 2)
    cv.rrect(8, 214, 20, 222, 3, GREY + 1)
    cv.rect(8, 214, 20, 216, BROWN + 4)

    # Skin panels and lap joints.
    for px in (70, 128, 190, 240):
        cv.groove_v(lambda y, px=px: px, 0, SIZE)
        cv.rivets_v(lambda y, px=px: px - 3, 2, SIZE)
        cv.rivets_v(lambda y, px=px: px + 4, 4, SIZE)
    for py in (30, 232):
        cv.groove_h(29, SIZE, lambda x, py=py: py)
        cv.rivets_h(31, SIZE, lambda x, py=py: py - 3)

    # Cabin door with its own window, handle and hinges.
    cv.groove_rrect(76, 50, 122, 200, 7)
    cv.rect(112, 128, 119, 132, METAL + 12)
    cv.rect(112, 132, 119, 133, METAL + 4)
    for hy in (62, 180):
        cv.rect(74, hy, 78, hy + 8, METAL + 8)
        cv.rect(74, hy + 8, 78, hy + 9, METAL + 3)

    # Windscreen (raked at the front) and cabin windows.
    cv.polygon([(36, 92), (54, 58), (66, 56), (66, 92)], GREY + 3)
    cv.polygon([(38, 91), (55, 59), (65, 57), (65, 91)], METAL + 6)
    cv.polygon([(40, 90), (56, 60), (64, 58), (64, 90)], glass(40, 58, 64, 90))
    window(cv, 84, 62, 114, 94, 6)
    window(cv, 138, 62, 170, 92, 6)
    window(cv, 180, 64, 204, 88, 5)

    # Static port and an antenna doubler plate.
    cv.disc(150, 150, 3, METAL + 11)
    cv.disc(150, 150, 1.2, GREY + 2)
    cv.groove_rrect(150, 12, 180, 24, 3, depth=3)

    cv.mirror = False
    w = text_width(REGISTRATION, 2)
    rx = 8 if right_side else SIZE - 8 - w
    cv.text(rx, 146, REGISTRATION, NAVY, sx=2, sy=3, shade=5)
    w = text_width(OPERATOR, 1)
    ox = 36 if right_side else SIZE - 36 - w
    cv.text(ox, 38, OPERATOR, NAVY, sx=1, sy=2, shade=6)
    return cv


# --- wings ----------------------------------------------------------------
# Leading edge along the top, root at the left, tip at the right.

def le(x):
    return 10 + 0.06 * x


def te(x):
    return 246 - 0.2 * x


def chord(x, y):
    return (y - le(x)) / (te(x) - le(x))


PLANFORM = [(0, 10), (232, 24), (246, 30), (253, 46), (253, 180),
            (246, 194), (234, 199), (0, 246)]
HINGE = 0.8
TIP = 222


def wing_outline(cv):
    hinge = lambda x: le(x) + HINGE * (te(x) - le(x))
    # Aileron outboard, flap inboard.
    for x0, x1 in ((14, 136), (140, 216)):
        cv.groove_h(x0, x1, hinge)
        for xe in (x0, x1):
            cv.groove_v(lambda y, xe=xe: xe, int(hinge(xe)) + 1, int(te(xe)))
    # Trim tab on the aileron.
    cv.groove_v(lambda y: 176, int(hinge(176) + 12), int(te(176)), depth=3)
    cv.groove_h(176, 200, lambda x: hinge(x) + 12, depth=3)
    # Ribs and spars.
    for rx in range(32, TIP, 30):
        cv.rivets_v(lambda y, rx=rx: rx, int(le(rx)) + 10, int(te(rx)) - 2)
    for u in (0.18, 0.72):
        cv.rivets_h(2, TIP, lambda x, u=u: le(x) + u * (te(x) - le(x)), step=4)
    cv.groove_v(lambda y: TIP - 1, int(le(TIP)) + 1, int(te(TIP)))


def wing_base(cv, light, skin):
    cv.rect(0, 0, SIZE, SIZE, GREY + 3)

    def paint(x, y):
        if TIP - 6 <= x < TIP - 2:
            return dither(NAVY, light(x, y) + 1, x, y)
        if x >= TIP:
            return dither(RED, light(x, y), x, y)
        if y < le(x) + 7:
            return dither(METAL, light(x, y) + 1, x, y)
        return dither(skin, light(x, y), x, y)

    cv.polygon(PLANFORM, paint)


def wing_top():
    cv = Canvas()

    def light(x, y):
        # Airfoil crest catches the light just behind the leading edge.
        return 8 + 5 * math.cos((chord(x, y) - 0.22) * 2.4)

    wing_base(cv, light, CREAM)

    # Own roundel: navy ring, cream ring, red disc, cream centre.
    for r, ramp, off in ((36, NAVY, 1), (29, CREAM, 0), (22, RED, 0), (7, CREAM, 0)):
        cv.disc(156, 102, r, coat(ramp, light, off))

    # Anti-slip walkway at the root with a yellow border.
    def walk_in(x, y, m=0):
        return m <= x < 40 - m and 0.12 <= chord(x, y) - m * 0.01 < 0.62 - m * 0.012
    cv.where(lambda x, y: walk_in(x, y), YELLOW + 11)
    cv.where(lambda x, y: walk_in(x, y, 3),
             lambda x, y: GREY + 3 + ((x * 7 + y * 13) ^ (x * y)) % 3)

    wing_outline(cv)

    # Fuel filler cap.
    cv.disc(96, 56, 7, METAL + 5)
    cv.disc(96, 56, 6, METAL + 12)
    cv.rect(92, 55, 101, 57, METAL + 4)

    # Green navigation light at the tip.
    cv.polygon([(236, 25), (246, 30), (252, 44), (244, 44)], GREEN + 11)
    cv.polygon([(240, 28), (246, 31), (249, 38), (244, 38)], GREEN + 14)

    cv.text(52, 210, "NO STEP", NAVY, shade=7)
    return cv


def wing_bottom():
    cv = Canvas()

    def light(x, y):
        # Underside sits in shadow; only the leading edge catches light.
        return 6 + 4 * math.cos(chord(x, y) * 2.2)

    wing_base(cv, light, METAL)
    wing_outline(cv)

    # Inspection panels with corner screws.
    for x0, y0, x1, y1 in ((44, 46, 76, 66), (150, 44, 176, 60), (44, 150, 70, 170)):
        cv.groove_rrect(x0, y0, x1, y1, 3, depth=4)
        for sx, sy in ((x0 + 3, y0 + 3), (x1 - 4, y0 + 3), (x0 + 3, y1 - 4), (x1 - 4, y1 - 4)):
            cv.adjust(sx, sy, -5)
    # Fuel drain.
    cv.disc(100, 150, 3, METAL + 3)
    cv.disc(100, 150, 1.5, BROWN + 4)
    # Landing light in the leading edge.
    cv.rrect(186, 18, 210, 34, 6, GREY + 3)
    cv.rrect(188, 20, 208, 32, 5, glass(188, 20, 208, 32))
    cv.disc(198, 26, 3, CREAM + 15)

    w = text_width(REGISTRATION, 3)
    cv.text(110 - w // 2, 92, REGISTRATION, NAVY, sx=3, sy=5, shade=4)
    return cv


# --- tail -----------------------------------------------------------------

FIN = [(16, 246), (140, 36), (154, 24), (206, 22), (212, 30), (228, 246)]


def fin_le(y):
    return 16 + (246 - y) / 210 * 124


def fin_te(y):
    return 212 + (y - 30) / 216 * 16


def hinge_x(y):
    return fin_te(y) - 44


def tail():
    cv = Canvas(GREY + 3)

    def light(x, y):
        u = (x - fin_le(y)) / max(1, fin_te(y) - fin_le(y))
        return 12.5 - 4 * u - 2 * (y / SIZE)

    def paint(x, y):
        if y >= 236:
            return dither(METAL, light(x, y), x, y)  # fillet into the fuselage
        if y < 30:
            return dither(NAVY, light(x, y) + 2, x, y)  # fin cap
        h = hinge_x(y)
        if x >= h:
            u = (x - h) / (fin_te(y) - h)
            ramp = RED if u < 1 / 3 else CREAM if u < 2 / 3 else NAVY
            return dither(ramp, light(x, y) + (1 if ramp == NAVY else 0), x, y)
        # Swoosh carrying the cheat line up the fin.
        d = y + 0.62 * x
        if 236 <= d < 250:
            return dither(NAVY, light(x, y) + 1, x, y)
        if 254 <= d < 280:
            return dither(RED, light(x, y), x, y)
        if 284 <= d < 290:
            return dither(GOLD, light(x, y), x, y)
        return dither(CREAM, light(x, y), x, y)

    cv.polygon(FIN, paint)

    # Rudder hinge line, trim tab, ribs, spar.
    cv.groove_v(hinge_x, 30, 236)
    cv.groove_v(lambda y: fin_te(y) - 16, 204, 234, depth=3)
    cv.groove_h(int(fin_te(204) - 16), int(fin_te(204)) + 1, lambda x: 204, depth=3)
    for ry in (70, 110, 150, 190):
        cv.rivets_h(int(fin_le(ry)) + 4, int(hinge_x(ry)) - 2, lambda x, ry=ry: ry)
    cv.rivets_v(lambda y: fin_le(y) + 0.45 * (hinge_x(y) - fin_le(y)), 34, 234)
    cv.groove_h(int(fin_le(236)), int(fin_te(236)), lambda x: 236)
    cv.groove_h(int(fin_le(30)) + 2, int(fin_te(30)), lambda x: 30, depth=3)

    # Operator badge: a quill-nib "QM" in a gold-rimmed navy disc.
    cx, cy = 136, 104
    cv.disc(cx, cy, 27, GOLD + 9)
    cv.disc(cx, cy, 24, lambda x, y: dither(NAVY, 5 - (y - cy) / 12, x, y))
    w = text_width("QM", 2)
    cv.text(cx - w // 2, cy - 10, "QM", CREAM, sx=2, sy=3, shade=13)

    # Beacon on the fin cap.
    cv.disc(190, 21, 5, RED + 8)
    cv.disc(189, 20, 2, RED + 14)
    return cv


# --- registration sheet ---------------------------------------------------

def registration():
    cv = Canvas()
    cv.rect(0, 0, SIZE, 124, lambda x, y: dither(CREAM, 12 - y / 60, x, y))

    sx, sy = 7, 10
    w = text_width(REGISTRATION, sx)
    cv.text((SIZE - w) // 2, 20, REGISTRATION, NAVY, sx=sx, sy=sy, shade=6,
            bevel=True, shadow=(3, 3, RED + 7))

    cv.rect(0, 98, SIZE, 102, NAVY + 5)
    cv.rect(0, 104, SIZE, 120, lambda x, y: dither(RED, 11 - (y - 104) / 4, x, y))
    cv.rect(0, 122, SIZE, 126, NAVY + 5)
    cv.rect(0, 126, SIZE, SIZE, lambda x, y: dither(NAVY, 6 - (y - 126) / 50, x, y))

    sx, sy = 6, 8
    w = text_width(REGISTRATION, sx)
    cv.text((SIZE - w) // 2, 140, REGISTRATION, CREAM, sx=sx, sy=sy, shade=12,
            bevel=True, shadow=(2, 2, GOLD + 6))

    w = text_width(OPERATOR, 2)
    cv.text((SIZE - w) // 2, 222, OPERATOR, GOLD, sx=2, sy=2, shade=11)
    return cv


TEXTURES = {
    "fuselage_left.xaf": lambda: fuselage(False),
    "fuselage_right.xaf": lambda: fuselage(True),
    "wing_top.xaf": wing_top,
    "wing_bottom.xaf": wing_bottom,
    "tail.xaf": tail,
    "registration.xaf": registration,
}


def main(argv):
    out = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parent.parent / "samples"
    out.mkdir(parents=True, exist_ok=True)
    pal = build_palette()
    assert len(pal) == 1024
    (out / "pal.bin").write_bytes(pal)
    for name, make in TEXTURES.items():
        data = make().file_bytes()
        assert len(data) == SIZE * SIZE
        (out / name).write_bytes(data)
        print(f"wrote {out / name}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

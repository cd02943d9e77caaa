#!/usr/bin/env python3
"""Generate the program icon and the About window artwork.

Writes icon.png, icon.ico, about.png and the desktop icons
hicolor/<size>x<size>/quillmarsh.png. Everything is drawn here from
scratch (shapes, palette and the bitmap font below), using only the standard
library, so the artwork carries nothing from anyone else. There is no
randomness: reruns give byte-identical files.

    python3 resources/make_resources.py [OUTDIR]
"""

import math
import struct
import sys
import zlib
from pathlib import Path

# --------------------------------------------------------------------------
# File writers
# --------------------------------------------------------------------------


def png_chunk(tag, data):
    body = tag + data
    return (struct.pack(">I", len(data)) + body
            + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF))


def encode_indexed_png(rows, palette, alpha=None, depth=8):
    """rows: lists of palette indices. alpha: per-entry opacity, or None."""
    height, width = len(rows), len(rows[0])
    assert len(palette) <= (1 << depth)
    per_byte = 8 // depth
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter: none; zlib does well enough on flat art
        for i in range(0, width, per_byte):
            byte = 0
            for j in range(per_byte):
                value = row[i + j] if i + j < width else 0
                byte = (byte << depth) | value
            raw.append(byte)
    ihdr = struct.pack(">IIBBBBB", width, height, depth, 3, 0, 0, 0)
    out = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr)
    out += png_chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if alpha is not None:
        # tRNS may stop after the last entry that is not fully opaque.
        last = max((i for i, a in enumerate(alpha) if a != 255), default=-1)
        if last >= 0:
            out += png_chunk(b"tRNS", bytes(alpha[:last + 1]))
    out += png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    out += png_chunk(b"IEND", b"")
    return out


def encode_rgba_png(pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    height, width = len(pixels), len(pixels[0])
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for rgba in row:
            raw += bytes(rgba)
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    out = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr)
    out += png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    out += png_chunk(b"IEND", b"")
    return out


def encode_ico(rows, palette, alpha):
    """One 32-bit DIB image with an AND mask: the form every reader accepts."""
    height, width = len(rows), len(rows[0])
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0,
                         0, 0, 0, 0, 0)
    pixels = bytearray()
    mask = bytearray()
    mask_stride = ((width + 31) // 32) * 4
    for row in reversed(rows):  # DIBs are stored bottom-up
        bits = bytearray(mask_stride)
        for x, index in enumerate(row):
            r, g, b = palette[index]
            a = alpha[index]
            pixels += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    image = header + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32,
                        len(image), 6 + 16)
    return directory + entry + image


# --------------------------------------------------------------------------
# Icon: a white light aircraft seen from above, nose up
# --------------------------------------------------------------------------

ICON_COLOURS = {
    ".": (0, 0, 0),          # transparent
    "k": (22, 30, 58),       # outline
    "w": (250, 251, 253),    # airframe
    "l": (196, 206, 222),    # trailing-edge shade
    "b": (34, 104, 206),     # spine stripe
    "c": (96, 186, 240),     # canopy
    "h": (214, 242, 255),    # canopy glint
    "r": (226, 44, 48),      # tips and spinner
    "m": (148, 24, 36),      # tip shade
    "y": (255, 204, 40),     # propeller tips
    "p": (78, 82, 96),       # propeller blades
}

# Left half only; the right half is its mirror, so the plane is symmetric.
ICON_HALF = [
    "................",
    "..............kk",
    ".....ypppppppkrr",
    ".............krr",
    "............kwww",
    "............kwww",
    "............kwwb",
    "............kwch",
    "............kwcc",
    "..kkkkkkkkkkkwcc",
    ".krrwwwwwwwwwwcc",
    ".krrwwwwwwwwwwwb",
    ".krrwwwwwwwwwwwb",
    ".kmmllllllllllwb",
    "..kkkkkkkkkkkwwb",
    "............kwwb",
    "............kwwb",
    ".............kwb",
    ".............kwb",
    ".............kwb",
    ".............kwb",
    ".............klb",
    "..............kb",
    ".........kkkkkkw",
    "........krwwwwww",
    "........krwwwwww",
    "........kmllllll",
    ".........kkkkkkw",
    "..............kb",
    "...............k",
    "................",
    "................",
]


def build_icon():
    keys = list(ICON_COLOURS)
    palette = [ICON_COLOURS[k] for k in keys]
    alpha = [0 if k == "." else 255 for k in keys]
    rows = []
    for half in ICON_HALF:
        assert len(half) == 16
        line = half + half[::-1]
        rows.append([keys.index(ch) for ch in line])
    assert len(rows) == 32 and len(palette) <= 16
    return rows, palette, alpha


# Desktop icon sizes. Multiples of 32 keep the pixel art crisp (each pixel
# becomes a square block); 16 and 48 average blocks of it, so their edges blend.
HICOLOR_SIZES = (16, 32, 48, 64, 128, 256)


def icon_rgba(rows, palette, alpha):
    return [[(*palette[i], alpha[i]) for i in row] for row in rows]


def enlarge(pixels, factor):
    return [[p for p in row for _ in range(factor)]
            for row in pixels for _ in range(factor)]


def halve(pixels):
    """Each 2 x 2 block averaged, colours weighted by their opacity."""
    out = []
    for y in range(0, len(pixels), 2):
        row = []
        for x in range(0, len(pixels[0]), 2):
            block = [pixels[y + dy][x + dx] for dy in (0, 1) for dx in (0, 1)]
            total = sum(p[3] for p in block)
            if total == 0:
                row.append((0, 0, 0, 0))
                continue
            colour = tuple((sum(p[c] * p[3] for p in block) + total // 2) // total
                           for c in range(3))
            row.append((*colour, (total + 2) // 4))
        out.append(row)
    return out


def icon_at(size, rows, palette, alpha):
    base = icon_rgba(rows, palette, alpha)
    if size % 32 == 0:
        return enlarge(base, size // 32)
    # Twice the size wanted, then halved: 16 from 32, 48 from 96.
    return halve(enlarge(base, size * 2 // 32))


# --------------------------------------------------------------------------
# Bitmap font: proportional, 7 rows above the baseline and 2 below it
# --------------------------------------------------------------------------

GLYPHS_SRC = """
A .###. #...# #...# ##### #...# #...# #...#
B ####. #...# #...# ####. #...# #...# ####.
C .###. #...# #.... #.... #.... #...# .###.
D ####. #...# #...# #...# #...# #...# ####.
E ##### #.... #.... ####. #.... #.... #####
F ##### #.... #.... ####. #.... #.... #....
G .###. #...# #.... #.### #...# #...# .####
H #...# #...# #...# ##### #...# #...# #...#
I ### .#. .#. .#. .#. .#. ###
J ..### ...#. ...#. ...#. #..#. #..#. .##..
K #...# #..#. #.#.. ##... #.#.. #..#. #...#
L #.... #.... #.... #.... #.... #.... #####
M #...# ##.## #.#.# #.#.# #...# #...# #...#
N #...# #...# ##..# #.#.# #..## #...# #...#
O .###. #...# #...# #...# #...# #...# .###.
P ####. #...# #...# ####. #.... #.... #....
Q .###. #...# #...# #...# #.#.# #..#. .##.#
R ####. #...# #...# ####. #.#.. #..#. #...#
S .#### #.... #.... .###. ....# ....# ####.
T ##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..
U #...# #...# #...# #...# #...# #...# .###.
V #...# #...# #...# #...# #...# .#.#. ..#..
W #...# #...# #...# #.#.# #.#.# #.#.# .#.#.
X #...# #...# .#.#. ..#.. .#.#. #...# #...#
Y #...# #...# .#.#. ..#.. ..#.. ..#.. ..#..
Z ##### ....# ...#. ..#.. .#... #.... #####
a ..... ..... .###. ....# .#### #...# .####
b #.... #.... ####. #...# #...# #...# ####.
c .... .... .### #... #... #... .###
d ....# ....# .#### #...# #...# #...# .####
e ..... ..... .###. #...# ##### #.... .###.
f ..## .#.. #### .#.. .#.. .#.. .#..
g ..... ..... .#### #...# #...# #...# .#### ....# .###.
h #.... #.... ####. #...# #...# #...# #...#
i # . # # # # #
j ..# ... ..# ..# ..# ..# ..# #.# .#.
k #... #... #..# #.#. ##.. #.#. #..#
l #. #. #. #. #. #. .#
m ..... ..... ##.#. #.#.# #.#.# #.#.# #.#.#
n ..... ..... ####. #...# #...# #...# #...#
o ..... ..... .###. #...# #...# #...# .###.
p ..... ..... ####. #...# #...# #...# ####. #.... #....
q ..... ..... .#### #...# #...# #...# .#### ....# ....#
r .... .... #.## ##.. #... #... #...
s ..... ..... .#### #.... .###. ....# ####.
t .#.. .#.. #### .#.. .#.. .#.. ..##
u ..... ..... #...# #...# #...# #...# .####
v ..... ..... #...# #...# #...# .#.#. ..#..
w ..... ..... #...# #...# #.#.# #.#.# .#.#.
x ..... ..... #...# .#.#. ..#.. .#.#. #...#
y ..... ..... #...# #...# #...# #...# .#### ....# .###.
z ..... ..... ##### ...#. ..#.. .#... #####
0 .###. #...# #..## #.#.# ##..# #...# .###.
1 .#. ##. .#. .#. .#. .#. ###
2 .###. #...# ....# ...#. ..#.. .#... #####
3 ####. ....# ....# .###. ....# ....# ####.
4 ...#. ..##. .#.#. #..#. ##### ...#. ...#.
5 ##### #.... ####. ....# ....# #...# .###.
6 .###. #.... #.... ####. #...# #...# .###.
7 ##### ....# ...#. ..#.. .#... .#... .#...
8 .###. #...# #...# .###. #...# #...# .###.
9 .###. #...# #...# .#### ....# ....# .###.
. . . . . . . #
, .. .. .. .. .. .# .# #.
- .... .... .... #### .... .... ....
: . . # . . # .
' # # . . . . .
/ ....# ....# ...#. ..#.. .#... #.... #....
( .# #. #. #. #. #. .#
) #. .# .# .# .# .# #.
"""

FONT_ROWS = 9
SPACE_WIDTH = 3


def parse_glyphs(src):
    glyphs = {}
    for line in src.strip().splitlines():
        ch, *rows = line.split(" ")
        rows += ["." * len(rows[0])] * (FONT_ROWS - len(rows))
        assert len(rows) == FONT_ROWS and len({len(r) for r in rows}) == 1, ch
        glyphs[ch] = rows
    return glyphs


GLYPHS = parse_glyphs(GLYPHS_SRC)


def text_mask(text, scale):
    """Pixels of text at the given scale, top-left at (0, 0); also its size."""
    cells = set()
    x = 0
    for ch in text:
        if ch == " ":
            x += SPACE_WIDTH + 1
            continue
        rows = GLYPHS[ch]
        for gy, row in enumerate(rows):
            for gx, bit in enumerate(row):
                if bit == "#":
                    cells.add((x + gx, gy))
        x += len(rows[0]) + 1
    width = (x - 1) * scale
    pixels = {(cx * scale + dx, cy * scale + dy)
              for cx, cy in cells for dx in range(scale) for dy in range(scale)}
    return pixels, width, FONT_ROWS * scale


def dilate(pixels, radius):
    out = set()
    for x, y in pixels:
        for dy in range(-radius, radius + 1):
            for dx in range(-radius, radius + 1):
                out.add((x + dx, y + dy))
    return out


# --------------------------------------------------------------------------
# About artwork
# --------------------------------------------------------------------------

ABOUT_W, ABOUT_H = 476, 176
MARGIN = 3

SKY_TOP = (22, 58, 138)
SKY_LOW = (176, 212, 242)
SKY_LEVELS = 40

# 4x4 ordered dither so the sky ramp reads smooth with few palette entries.
BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]

NAVY = (18, 30, 66)
TITLE_TOP = (255, 255, 255)
TITLE_LOW = (255, 214, 120)
STRIPE = (214, 46, 52)
CLOUD = (250, 252, 255)
CLOUD_SHADE = (212, 226, 244)
HILL_FAR = (112, 156, 150)
HILL_NEAR = (62, 122, 72)
HILL_NEAR_TOP = (104, 160, 88)
PLANE = (24, 36, 76)
PLANE_GLASS = (132, 190, 236)
PLANE_TIP = (214, 46, 52)


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t + 0.5) for i in range(3))


def sky_colour(x, y):
    t = (y / (ABOUT_H - 1)) ** 0.85
    level = int(t * (SKY_LEVELS - 1) + BAYER4[y % 4][x % 4] / 16)
    return mix(SKY_TOP, SKY_LOW, min(level, SKY_LEVELS - 1) / (SKY_LEVELS - 1))


CLOUDS = [
    # (circles as (cx, cy, r), flat base y)
    ([(330, 122, 11), (346, 114, 15), (364, 118, 12), (378, 124, 8)], 130),
    ([(396, 98, 7), (408, 92, 10), (421, 96, 8)], 102),
    ([(196, 142, 9), (212, 135, 13), (229, 140, 9)], 146),
    ([(282, 108, 7), (294, 102, 10), (307, 106, 8)], 113),
]


def in_cloud(x, y):
    for circles, base in CLOUDS:
        if y <= base and any((x - cx) ** 2 + (y - cy) ** 2 <= r * r
                             for cx, cy, r in circles):
            return True
    return False


def hill_far(x):
    return 146 + 6 * math.sin(x * 0.021 + 1.0) + 3 * math.sin(x * 0.057 + 0.3)


def hill_near(x):
    return 159 + 5 * math.sin(x * 0.016 + 2.2) + 2.5 * math.sin(x * 0.063)


def paint_background(img):
    for y in range(ABOUT_H):
        for x in range(ABOUT_W):
            if y >= hill_near(x):
                img[y][x] = HILL_NEAR_TOP if y < hill_near(x) + 2 else HILL_NEAR
            elif y >= hill_far(x):
                img[y][x] = HILL_FAR
            elif in_cloud(x, y):
                # A shaded rim along the underside gives the clouds volume.
                img[y][x] = CLOUD if in_cloud(x, y + 3) else CLOUD_SHADE
            else:
                img[y][x] = sky_colour(x, y)


# The plane is defined in its own frame: u runs tail (0) to nose (100),
# v across the span. It is seen from above, so it reads as an aeroplane
# even as a flat silhouette.
def fuselage_half_width(u):
    if u < 0 or u > 100:
        return -1
    if u < 62:
        return 2.2 + 3.6 * (u / 62)
    if u < 89:
        return 5.8
    # Blunt, rounded cowling ending in the spinner.
    return 5.8 * math.sqrt(max(0.0, 1 - ((u - 89) / 12) ** 2))


def plane_part(u, v):
    av = abs(v)
    # Propeller disc, drawn as a thin blade just ahead of the spinner.
    if 99 <= u <= 101 and av <= 15:
        return "plane"
    w = fuselage_half_width(u)
    if av <= w:
        if 70 <= u <= 84 and av <= w * 0.6:
            return "glass"
        return "plane"
    # Wing: slight taper, rounded tips.
    span = 56
    if av <= span:
        taper = av / span
        lead = 72 - 2 * taper
        trail = 55 + 3 * taper
        if trail <= u <= lead:
            tip = av - (span - 4)
            if tip > 0:
                mid = (lead + trail) / 2
                half = (lead - trail) / 2
                if (tip / 4) ** 2 + ((u - mid) / half) ** 2 > 1:
                    return None
            return "tip" if av > span - 6 else "plane"
    # Tailplane.
    if 2 <= u <= 11 and av <= 19 - 3 * (u - 2) / 9:
        return "tip" if av > 16 else "plane"
    return None


def paint_plane(img, cx, cy, length, angle_deg):
    """Silhouette centred at (cx, cy), nose pointing along angle_deg."""
    colours = {"plane": PLANE, "glass": PLANE_GLASS, "tip": PLANE_TIP}
    a = math.radians(angle_deg)
    ca, sa = math.cos(a), math.sin(a)
    k = 100 / length
    reach = int(length * 0.65) + 2
    sub = 4
    for py in range(cy - reach, cy + reach):
        for px in range(cx - reach, cx + reach):
            hits = {}
            for sy in range(sub):
                for sx in range(sub):
                    dx = px + (sx + 0.5) / sub - cx
                    dy = py + (sy + 0.5) / sub - cy
                    # Screen y grows downward, so the nose direction is
                    # (cos a, -sin a) and the span axis is perpendicular.
                    u = (dx * ca - dy * sa) * k + 50
                    v = (dx * sa + dy * ca) * k
                    part = plane_part(u, v)
                    if part:
                        hits[part] = hits.get(part, 0) + 1
            if not hits:
                continue
            assert (MARGIN <= px < ABOUT_W - MARGIN
                    and MARGIN <= py < ABOUT_H - MARGIN), "plane off the art"
            covered = sum(hits.values())
            part = max(sorted(hits), key=hits.get)
            colour = colours[part]
            if covered * 4 >= sub * sub * 3:
                img[py][px] = colour
            elif covered * 4 >= sub * sub:
                # One half-tone step of edge smoothing keeps the palette small.
                img[py][px] = mix(img[py][px], colour, 0.5)


def paint_mask(img, pixels, ox, oy, colour_at):
    for x, y in pixels:
        px, py = x + ox, y + oy
        if MARGIN <= px < ABOUT_W - MARGIN and MARGIN <= py < ABOUT_H - MARGIN:
            img[py][px] = colour_at(px, py)


def paint_title(img, text, x0, y0, scale):
    glyph, width, height = text_mask(text, scale)
    outline = dilate(glyph, 2)
    # A soft drop shadow (sky darkened, not black) lifts the letters off it.
    paint_mask(img, outline, x0 + 4, y0 + 4,
               lambda px, py: mix(img[py][px], NAVY, 0.55))
    paint_mask(img, outline, x0, y0, lambda px, py: NAVY)
    cap = 7 * scale

    def fill(px, py):
        t = (py - y0) / (cap - 1)
        # Stepped bands give a metallic look with few colours.
        return mix(TITLE_TOP, TITLE_LOW, min(1.0, round(t * 6) / 6))

    paint_mask(img, glyph, x0, y0, fill)
    return width, height


def paint_text(img, text, x0, y0, scale, colour, shadow=None):
    glyph, width, height = text_mask(text, scale)
    if shadow:
        paint_mask(img, glyph, x0 + 1, y0 + 1, lambda px, py: shadow)
    paint_mask(img, glyph, x0, y0, lambda px, py: colour)
    return width, height


def build_about():
    img = [[(0, 0, 0)] * ABOUT_W for _ in range(ABOUT_H)]
    paint_background(img)
    paint_plane(img, 396, 82, 104, 30)

    tx, ty, scale = 22, 20, 6
    tw, _ = paint_title(img, "Quillmarsh", tx, ty, scale)
    # Red cheat line under the name, like the stripe along a fuselage.
    line_y = ty + 7 * scale + 8
    for y in range(line_y, line_y + 3):
        for x in range(tx, tx + tw + 2):
            img[y][x] = STRIPE

    y = line_y + 13
    for line in ("Texture converter for", "aircraft repaints"):
        paint_text(img, line, tx, y, 2, (255, 255, 255), NAVY)
        y += 20
    # The version line below is left free: the About window draws the
    # program's version there (kVersionBaseline in about/about.cpp).

    colours = sorted({c for row in img for c in row})
    assert len(colours) <= 256, len(colours)
    lookup = {c: i for i, c in enumerate(colours)}
    rows = [[lookup[c] for c in row] for row in img]
    return rows, colours


# --------------------------------------------------------------------------


def main():
    outdir = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent
    outdir.mkdir(parents=True, exist_ok=True)

    rows, palette, alpha = build_icon()
    (outdir / "icon.png").write_bytes(
        encode_indexed_png(rows, palette, alpha, depth=4))
    (outdir / "icon.ico").write_bytes(encode_ico(rows, palette, alpha))
    for size in HICOLOR_SIZES:
        folder = outdir / "hicolor" / f"{size}x{size}"
        folder.mkdir(parents=True, exist_ok=True)
        (folder / "quillmarsh.png").write_bytes(
            encode_rgba_png(icon_at(size, rows, palette, alpha)))

    rows, palette = build_about()
    (outdir / "about.png").write_bytes(encode_indexed_png(rows, palette))
    print(f"wrote icon.png, icon.ico, about.png ({len(palette)} colours) "
          f"and {len(HICOLOR_SIZES)} desktop icons to {outdir}")


if __name__ == "__main__":
    main()

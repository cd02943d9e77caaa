#!/usr/bin/python3
"""The benchmarks' inputs, made in one place.

  make_data.py textures FOLDER COUNT     random textures t00000.xaf ...
  make_data.py palette FILE              256 distinct random colours, BGRX
  make_data.py repaint BITMAPS SHUFFLED RGB24
      each 8-bit bitmap of BITMAPS saved again as a paint program might: the
      same picture with its colour table shuffled (SHUFFLED) and as 24-bit (RGB24)
  make_data.py pictures KIND PALETTE FOLDER COUNT
      24-bit 256 x 256 bitmaps p00000.bmp ... painted with PALETTE's colours:
      exact     only the palette's colours
      noise     palette colours with noise of up to 3 levels on each channel
      gradient  a smooth blend of four palette colours, one per corner
      jpeg      patches of palette colours saved as JPEG (quality 75) and read back

Random content: names and sizes are what the benchmarks depend on, not pixels,
except for the pictures, whose colours are the point.
"""

import io
import os
import random
import struct
import sys
from pathlib import Path

TEXTURE_BYTES = 65536
HEADER_BYTES = 54
TABLE_BYTES = 1024


def textures(folder, count):
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    for i in range(int(count)):
        (folder / f"t{i:05d}.xaf").write_bytes(os.urandom(TEXTURE_BYTES))


def palette(path):
    # Distinct colours, so a remapped texture comes back index for index.
    colours = random.sample(range(1 << 24), 256)
    Path(path).write_bytes(b"".join(bytes((c & 255, c >> 8 & 255, c >> 16, 0)) for c in colours))


def repaint(bitmaps, shuffled, rgb24):
    shuffled, rgb24 = Path(shuffled), Path(rgb24)
    shuffled.mkdir(parents=True, exist_ok=True)
    rgb24.mkdir(parents=True, exist_ok=True)
    for source in sorted(Path(bitmaps).iterdir()):
        data = source.read_bytes()
        table = data[HEADER_BYTES:HEADER_BYTES + TABLE_BYTES]
        pixels = data[HEADER_BYTES + TABLE_BYTES:]
        order = list(range(256))
        random.shuffle(order)  # new entry j holds old entry order[j]
        where = bytearray(256)
        for new, old in enumerate(order):
            where[old] = new
        new_table = b"".join(table[4 * old:4 * old + 4] for old in order)
        (shuffled / source.name).write_bytes(data[:HEADER_BYTES] + new_table + pixels.translate(bytes(where)))

        rgb = bytearray(3 * len(pixels))
        for channel in range(3):  # blue, green, red
            rgb[channel::3] = pixels.translate(bytes(table[4 * i + channel] for i in range(256)))
        header = struct.pack("<2sIHHI", b"BM", HEADER_BYTES + len(rgb), 0, 0, HEADER_BYTES)
        info = struct.pack("<IiiHHIIiiII", 40, 256, 256, 1, 24, 0, len(rgb), 0, 0, 0, 0)
        (rgb24 / source.name).write_bytes(header + info + bytes(rgb))


def pictures(kind, palette_path, folder, count):
    from PIL import Image  # only here: the other commands need no Pillow

    table = Path(palette_path).read_bytes()
    colours = [(table[4 * i + 2], table[4 * i + 1], table[4 * i]) for i in range(256)]
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    side = 256
    for n in range(int(count)):
        if kind in ("exact", "noise"):
            image = Image.new("RGB", (side, side))
            if kind == "exact":
                image.putdata([random.choice(colours) for _ in range(side * side)])
            else:
                image.putdata([tuple(min(255, max(0, v + random.randint(-3, 3))) for v in random.choice(colours))
                               for _ in range(side * side)])
        elif kind == "gradient":
            corners = [random.choice(colours) for _ in range(4)]
            image = Image.new("RGB", (side, side))
            pixels = []
            for y in range(side):
                for x in range(side):
                    u, v = x / (side - 1), y / (side - 1)
                    weights = ((1 - u) * (1 - v), u * (1 - v), (1 - u) * v, u * v)
                    pixels.append(tuple(round(sum(w * c[ch] for w, c in zip(weights, corners))) for ch in range(3)))
            image.putdata(pixels)
        elif kind == "jpeg":
            image = Image.new("RGB", (side, side), random.choice(colours))
            for _ in range(48):  # panels, stripes and markings, as a texture is painted
                x0, y0 = random.randrange(side), random.randrange(side)
                x1, y1 = min(side, x0 + random.randint(4, 96)), min(side, y0 + random.randint(4, 96))
                image.paste(random.choice(colours), (x0, y0, x1, y1))
            encoded = io.BytesIO()
            image.save(encoded, "JPEG", quality=75)
            image = Image.open(io.BytesIO(encoded.getvalue())).convert("RGB")
        else:
            sys.exit(f"pictures: unknown kind {kind}")
        image.save(folder / f"p{n:05d}.bmp")


COMMANDS = {"textures": (textures, 2), "palette": (palette, 1), "repaint": (repaint, 3), "pictures": (pictures, 4)}

if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] not in COMMANDS or len(sys.argv) - 2 != COMMANDS[sys.argv[1]][1]:
        sys.exit(__doc__)
    COMMANDS[sys.argv[1]][0](*sys.argv[2:])

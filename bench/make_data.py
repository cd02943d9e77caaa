#!/usr/bin/python3
"""The benchmarks' inputs, made in one place.

  make_data.py textures FOLDER COUNT     random textures t00000.xaf ...
  make_data.py palette FILE              256 distinct random colours, BGRX
  make_data.py repaint BITMAPS SHUFFLED RGB24
      each 8-bit bitmap of BITMAPS saved again as a paint program might: the
      same picture with its colour table shuffled (SHUFFLED) and as 24-bit (RGB24)

Random content: names and sizes are what the benchmarks depend on, not pixels.
"""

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


COMMANDS = {"textures": (textures, 2), "palette": (palette, 1), "repaint": (repaint, 3)}

if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] not in COMMANDS or len(sys.argv) - 2 != COMMANDS[sys.argv[1]][1]:
        sys.exit(__doc__)
    COMMANDS[sys.argv[1]][0](*sys.argv[2:])

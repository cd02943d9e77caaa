#!/usr/bin/python3
"""Processor time of Pillow's quantize to a fixed palette, without dithering,
on pictures read and decoded before the clock starts: what --remap's engine
is held against. Prints the seconds for all pictures.

  pillow_quantize.py PALETTE PICTURE...
"""

import sys
import time
from pathlib import Path

from PIL import Image


def palette_image(path):
    table = Path(path).read_bytes()
    image = Image.new("P", (1, 1))
    image.putpalette(b"".join(bytes((table[4 * i + 2], table[4 * i + 1], table[4 * i])) for i in range(256)))
    return image


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    palette = palette_image(sys.argv[1])
    pictures = []
    for path in sys.argv[2:]:
        picture = Image.open(path).convert("RGB")
        picture.load()
        pictures.append(picture)
    start = time.process_time()
    for picture in pictures:
        picture.quantize(palette=palette, dither=Image.Dither.NONE)
    print(f"{time.process_time() - start:.6f}")


if __name__ == "__main__":
    main()

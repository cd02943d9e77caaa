#!/usr/bin/python3
"""Processor time of Pillow's quantize to a fixed palette, without dithering,
on pictures read and decoded before the clock starts: what --remap's engine
is held against. Pillow keeps what it learns of a palette with the palette's
image: one image for all pictures, as a batch would, or with
--palette-per-picture a new one for each, as a single picture has it.
Prints the seconds for all pictures.

  pillow_quantize.py [--palette-per-picture] PALETTE PICTURE...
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
    arguments = sys.argv[1:]
    per_picture = arguments[:1] == ["--palette-per-picture"]
    arguments = arguments[per_picture:]
    if len(arguments) < 2:
        sys.exit(__doc__)
    palettes = [palette_image(arguments[0]) for _ in (arguments[1:] if per_picture else arguments[:1])]
    pictures = []
    for path in arguments[1:]:
        picture = Image.open(path).convert("RGB")
        picture.load()
        pictures.append(picture)
    start = time.process_time()
    for i, picture in enumerate(pictures):
        picture.quantize(palette=palettes[i % len(palettes)], dither=Image.Dither.NONE)
    print(f"{time.process_time() - start:.6f}")


if __name__ == "__main__":
    main()

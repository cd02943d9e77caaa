#!/usr/bin/python3
"""Pixels where Pillow's quantize (fixed palette, no dithering) does not take
the nearest palette colour by --remap's distance, counted against the
textures quillmarsh-convert --remap wrote from the same pictures. Prints one
JSON object: {"pixels": N, "pillow_not_nearest": M}. Stops, naming the
pixel, if the converter's colour is ever the farther of the two.

  nearest_misses.py PALETTE PICTURE_FOLDER TEXTURE_FOLDER
      each PICTURE_FOLDER/NAME.bmp against the texture the converter wrote for it,
      TEXTURE_FOLDER/NAME.* (any case)
"""

import json
import sys
from pathlib import Path

from PIL import Image

from pillow_quantize import palette_image

SIDE = 256


def distance(a, b):
    """The redmean distance of engine/nearest_colour.h, times 256."""
    mean = (a[0] + b[0]) // 2
    dr, dg, db = a[0] - b[0], a[1] - b[1], a[2] - b[2]
    return (512 + mean) * dr * dr + 1024 * dg * dg + (767 - mean) * db * db


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    table = Path(sys.argv[1]).read_bytes()
    colours = [(table[4 * i + 2], table[4 * i + 1], table[4 * i]) for i in range(256)]
    palette = palette_image(sys.argv[1])
    textures = {p.stem.lower(): p for p in Path(sys.argv[3]).iterdir()}
    pixels = misses = 0
    for picture_path in sorted(Path(sys.argv[2]).glob("*.bmp")):
        picture = Image.open(picture_path).convert("RGB")
        theirs = list(picture.quantize(palette=palette, dither=Image.Dither.NONE).getdata())
        texture = textures[picture_path.stem.lower()].read_bytes()
        for index, colour in enumerate(picture.getdata()):
            y, x = divmod(index, SIDE)
            ours = texture[(SIDE - 1 - y) * SIDE + x]  # textures are stored bottom row first
            pixels += 1
            if ours == theirs[index]:
                continue
            mine, pillows = distance(colour, colours[ours]), distance(colour, colours[theirs[index]])
            if mine > pillows:
                sys.exit(f"{picture_path.name} ({x}, {y}): colour {colour} took {ours}, farther than Pillow's"
                         f" {theirs[index]}")
            misses += pillows > mine
    print(json.dumps({"pixels": pixels, "pillow_not_nearest": misses}))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""The same conversions as quillmarsh-convert, written the way one would with
Pillow, for convert_bench.sh to time against. Names follow the converter's, so that
outputs line up file by file; the bytes need not (Pillow writes its own header
and keeps no palette order but the one it is given).

  pillow_convert.py to-bmp --palette FILE --out FOLDER TEXTURE...
  pillow_convert.py to-texture --out FOLDER BITMAP...

Needs the Python that has PIL: /usr/bin/python3 on Debian.
"""

import os
import sys

from PIL import Image

SIDE = 256
TEXTURE_BYTES = SIDE * SIDE
FLIP = Image.Transpose.FLIP_TOP_BOTTOM


def rgb_palette(path):
    """pal.bin holds 256 entries of blue, green, red, unused; Pillow wants RGB."""
    bgrx = open(path, "rb").read(1024).ljust(1024, b"\0")
    rgb = bytearray(768)
    rgb[0::3] = bgrx[2::4]
    rgb[1::3] = bgrx[1::4]
    rgb[2::3] = bgrx[0::4]
    return bytes(rgb)


def texture_name(bitmap):
    """The converter's name: the bitmap's name up to its second dot."""
    name = os.path.basename(bitmap)
    first = name.find(".")
    second = name.find(".", first + 1) if first >= 0 else -1
    return name[:second] if second >= 0 else name


def to_bmp(textures, palette, out):
    for path in textures:
        with open(path, "rb") as file:
            data = file.read(TEXTURE_BYTES).ljust(TEXTURE_BYTES, b"\0")
        # The texture's first row is the bitmap's bottom row.
        image = Image.frombytes("P", (SIDE, SIDE), data).transpose(FLIP)
        image.putpalette(palette)
        image.save(os.path.join(out, os.path.basename(path) + ".BMP"), "BMP")


def to_texture(bitmaps, out):
    for path in bitmaps:
        with Image.open(path) as image:
            if image.mode != "P" or image.size != (SIDE, SIDE):
                raise SystemExit(f"{path}: not a {SIDE}x{SIDE} 8-bit bitmap")
            data = image.transpose(FLIP).tobytes()
        with open(os.path.join(out, texture_name(path)), "wb") as file:
            file.write(data)


def main(args):
    usage = "usage: pillow_convert.py to-bmp --palette FILE --out FOLDER TEXTURE...\n" \
            "       pillow_convert.py to-texture --out FOLDER BITMAP..."
    if not args or args[0] not in ("to-bmp", "to-texture"):
        raise SystemExit(usage)
    command, options, rest = args[0], {}, args[1:]
    while len(rest) >= 2 and rest[0] in ("--palette", "--out"):
        options[rest[0]] = rest[1]
        rest = rest[2:]
    if not rest or "--out" not in options or (command == "to-bmp") != ("--palette" in options):
        raise SystemExit(usage)
    if command == "to-bmp":
        to_bmp(rest, rgb_palette(options["--palette"]), options["--out"])
    else:
        to_texture(rest, options["--out"])


if __name__ == "__main__":
    main(sys.argv[1:])

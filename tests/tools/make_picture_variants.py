#!/usr/bin/python3
"""Saves each given 8-bit bitmap again the ways paint programs and scripts do.

    make_picture_variants.py OUTDIR BITMAP...

For BITMAP named TEXTURE.BMP it writes OUTDIR/<variant>-TEXTURE.<ext> for every variant
below, made by ImageMagick (/usr/bin/convert) or Pillow, and checks that each
file really is what its name says (header size, bit depth, compression, row
order, palette length, PNG colour type), so that a test cannot pass on a
variant that quietly came out as a plain bitmap.
"""

import random
import struct
import subprocess
import sys
from pathlib import Path

from PIL import Image

MAGICK = "/usr/bin/convert"


def info_header(path):
    data = path.read_bytes()
    assert data[:2] == b"BM", path
    size, width, height, _planes, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    colours = struct.unpack_from("<I", data, 46)[0] if size >= 40 else 0
    return {"size": size, "width": width, "height": height, "bits": bits,
            "compression": compression, "colours": colours}


def expect(path, **fields):
    header = info_header(path)
    for key, value in fields.items():
        assert header[key] == value, f"{path.name}: {key} is {header[key]}, not {value}"


def png_colour_type(path):
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    return data[25]  # IHDR: width, height, bit depth, then colour type


def magick(source, target, *options):
    subprocess.run([MAGICK, str(source), *options, target], check=True)


def top_down(source, target):
    """The same picture with its rows stored top row first (negative height)."""
    data = bytearray(source.read_bytes())
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    row = width  # 8 bits a pixel, 256 wide: no row padding
    pixels = data[offset:offset + row * height]
    rows = [pixels[i * row:(i + 1) * row] for i in range(height)]
    data[offset:offset + row * height] = b"".join(reversed(rows))
    struct.pack_into("<i", data, 22, -height)
    target.write_bytes(bytes(data))


def variants(source, out):
    texture = source.name[:-len(".BMP")]
    made = {}

    def path(variant):
        stem, extension = variant.split(".")
        made[variant] = out / f"{stem}-{texture}.{extension}"
        return made[variant]

    picture = Image.open(source)
    assert picture.mode == "P"

    # Pillow: the same colours in a shuffled palette order.
    order = list(range(256))
    random.Random(texture).shuffle(order)
    picture.remap_palette(order).save(path("reordered.bmp"))
    expect(made["reordered.bmp"], size=40, bits=8, compression=0)

    # Pillow: a palette of only the colours used.
    used = sorted(set(picture.getdata()))
    compact = picture.remap_palette(used + [i for i in range(256) if i not in used])
    compact.putpalette(compact.getpalette()[:3 * len(used)])
    compact.save(path("fewer.bmp"))
    expect(made["fewer.bmp"], size=40, bits=8, colours=len(used))

    magick(source, "BMP3:" + str(path("rgb24.bmp")), "-type", "TrueColor")
    expect(made["rgb24.bmp"], size=40, bits=24, compression=0)

    magick(source, str(path("rgba32v5.bmp")), "-type", "TrueColorAlpha", "-define", "bmp:format=bmp5")
    expect(made["rgba32v5.bmp"], size=124, bits=32, compression=3)

    magick(source, "BMP3:" + str(path("rle8.bmp")), "-compress", "RLE")
    expect(made["rle8.bmp"], size=40, bits=8, compression=1)

    top_down(source, path("topdown.bmp"))
    expect(made["topdown.bmp"], size=40, bits=8, height=-256)

    picture.save(path("indexed.png"))
    assert png_colour_type(made["indexed.png"]) == 3, "indexed.png"

    magick(source, "PNG24:" + str(path("truecolour.png")))
    assert png_colour_type(made["truecolour.png"]) == 2, "truecolour.png"

    return made


def main():
    out = Path(sys.argv[1])
    for source in sys.argv[2:]:
        for made in variants(Path(source), out).values():
            print(made.name)


if __name__ == "__main__":
    main()

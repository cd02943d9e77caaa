#!/usr/bin/python3
"""Saves a bitmap as an editor does and times each save's way back to a texture.

    live_saver.py BITMAP TEXTURE COUNT RESULTS [--pieces] ART TEXTURE_OF_ART ...

Saves BITMAP COUNT times in place, taking the ART bitmaps in turn, and after
each save waits for TEXTURE to be replaced by TEXTURE_OF_ART. The time of a
save is from the bitmap's last write to the texture's write, both as the file
system stamped them, so the polling here adds nothing to it. With --pieces it
then writes one more save in five pieces over two seconds and counts how often
the texture was replaced meanwhile and after. Writes RESULTS as JSON:
{"ms": [per save], "pieces": {"replaced": N, "complete": bool}}. Exits 1 when a
texture does not come within ten seconds.
"""

import json
import os
import sys
import time

PIECE = 16384
PAUSE = 0.5  # between pieces: four pauses, two seconds
SETTLED = 1.5  # how long the texture is watched after the last piece
GAP = 0.3  # between one save's texture and the next save


def stamp(path):
    try:
        return os.stat(path).st_mtime_ns
    except FileNotFoundError:
        return None


def read(path):
    with open(path, "rb") as file:
        return file.read()


def wait_for(texture, before, expected):
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        now = stamp(texture)
        if now != before and now is not None:
            try:
                if read(texture) == expected:
                    return now
            except FileNotFoundError:
                pass
        time.sleep(0.002)
    sys.exit(f"live_saver: {texture} did not come within 10 s")


def main():
    args = sys.argv[1:]
    pieces = "--pieces" in args
    args = [a for a in args if a != "--pieces"]
    bitmap, texture, count, results = args[0], args[1], int(args[2]), args[3]
    arts = [(read(args[i]), read(args[i + 1])) for i in range(4, len(args), 2)]

    ms = []
    for save in range(count):
        data, expected = arts[save % len(arts)]
        before = stamp(texture)
        with open(bitmap, "wb") as file:
            file.write(data)
        saved = stamp(bitmap)
        written = wait_for(texture, before, expected)
        ms.append((written - saved) / 1e6)
        time.sleep(GAP)

    outcome = None
    if pieces:
        data, expected = arts[count % len(arts)]
        last = stamp(texture)
        replaced = 0

        def watch(seconds):
            nonlocal last, replaced
            end = time.monotonic() + seconds
            while time.monotonic() < end:
                now = stamp(texture)
                if now != last:
                    replaced += 1
                    last = now
                time.sleep(0.002)

        with open(bitmap, "wb") as file:
            for piece in range(0, len(data), PIECE):
                file.write(data[piece:piece + PIECE])
                file.flush()
                if piece + PIECE < len(data):
                    watch(PAUSE)
        watch(SETTLED)
        outcome = {"replaced": replaced, "complete": read(texture) == expected}

    with open(results, "w", encoding="utf-8") as out:
        json.dump({"ms": ms, "pieces": outcome}, out)


if __name__ == "__main__":
    main()

"""Checks a window's layout as the program dumps it (QUILLMARSH_DUMP_LAYOUT):
no control outside the client area, none over another; with a start layout
and a factor, every control at factor times its start place, within a pixel.
Prints "ok, ..." or the first problems.

    layout_check.py DUMP [START_DUMP FACTOR]
"""
import sys


def read(path):
    lines = open(path).read().replace("\r", "").split("\n")
    w, h = map(int, lines[0].split()[1:])
    return (w, h), {p[0]: tuple(map(int, p[1:])) for p in (l.split() for l in lines[1:] if l)}


(w, h), rects = read(sys.argv[1])
problems = []
for name, (x, y, cw, ch) in rects.items():
    if x < 0 or y < 0 or x + cw > w or y + ch > h or cw <= 0 or ch <= 0:
        problems.append(f"{name} {x},{y} {cw}x{ch} leaves the {w}x{h} window")
names = sorted(rects)
for i, a in enumerate(names):
    ax, ay, aw, ah = rects[a]
    for b in names[i + 1:]:
        bx, by, bw, bh = rects[b]
        if ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah:
            problems.append(f"{a} overlaps {b}")
if len(sys.argv) > 2:
    factor = float(sys.argv[3])
    _, start = read(sys.argv[2])
    for name, was in start.items():
        now = rects.get(name)
        if now is None or any(abs(n - factor * v) > 1 for n, v in zip(now, was)):
            problems.append(f"{name} is {now}, not {factor} x {was}")
print("; ".join(problems[:6]) if problems else f"ok, {len(rects)} controls in {w}x{h}")

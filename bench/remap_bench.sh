#!/usr/bin/env bash
# Times quillmarsh-convert to-texture --remap against plain to-texture on
# 2,000 bitmaps in /dev/shm: 8-bit bitmaps whose palette is the same colours
# in a shuffled order, and 24-bit bitmaps, each remapped to the palette the
# plain bitmaps were written with. Target: --remap takes at most 3 x as long
# as to-texture of the same number. A miss is reported, not fatal; a failing
# tool or a remapped texture that differs from its source is.
#
#   [RUNS=N] bench/remap_bench.sh [BIN_FOLDER]    (default: build/bin of this repository)
set -euo pipefail
export LC_ALL=C # decimal points in $EPOCHREALTIME and awk

readonly FILES=2000
readonly RUNS=${RUNS:-3}
readonly TARGET=3
readonly PY=/usr/bin/python3

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=$(cd "${1:-$repo/build/bin}" && pwd)
convert=$bin/quillmarsh-convert
[[ -x $convert ]] || { echo "missing $convert: build first" >&2; exit 1; }

work=$(mktemp -d /dev/shm/quillmarsh-remap-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

mkdir "$work/textures" "$work/plain" "$work/shuffled" "$work/rgb24"
head -c $((FILES * 65536)) /dev/urandom | split -b 65536 -d -a 4 --additional-suffix=.xaf - "$work/textures/t"
# 256 distinct colours, so that every texture comes back exactly.
"$PY" -c "
import random, sys
colours = random.sample(range(1 << 24), 256)
sys.stdout.buffer.write(b''.join(bytes((c & 255, c >> 8 & 255, c >> 16, 0)) for c in colours))" >"$work/pal.bin"
"$convert" to-bmp --palette "$work/pal.bin" --out "$work/plain" "$work"/textures/*.xaf >/dev/null

# The same pictures, saved as a paint program might: palette shuffled, or 24-bit.
"$PY" - "$work" <<'PYEOF'
import random, struct, sys
from pathlib import Path
work = Path(sys.argv[1])
for source in sorted((work / "plain").iterdir()):
    data = source.read_bytes()
    table, pixels = data[54:1078], data[1078:]
    order = list(range(256))
    random.shuffle(order)  # new entry j holds old entry order[j]
    new_table = b"".join(table[4 * old:4 * old + 4] for old in order)
    where = bytearray(256)
    for new, old in enumerate(order):
        where[old] = new
    (work / "shuffled" / source.name).write_bytes(data[:54] + new_table + pixels.translate(bytes(where)))

    rgb = bytearray(3 * len(pixels))
    for channel in range(3):  # blue, green, red
        rgb[channel::3] = pixels.translate(bytes(table[4 * i + channel] for i in range(256)))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rgb), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, 256, 256, 1, 24, 0, len(rgb), 0, 0, 0, 0)
    (work / "rgb24" / source.name).write_bytes(header + info + bytes(rgb))
PYEOF

# Prints "wall cpu" seconds of one run; a busy machine stretches the wall
# time of both sides alike, the processor time (user + system) hardly.
time_once() {
    if ! /usr/bin/time -f "%e %U %S" -o "$work/time" "$@" >/dev/null 2>"$work/stderr"; then
        echo "failed: $*" | cut -c1-200 >&2
        head -5 "$work/stderr" >&2
        exit 1
    fi
    awk '{ printf "%.4f %.4f\n", $1, $2 + $3 }' "$work/time"
}
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

# Best of $RUNS for each case, taking turns so that drift hits all alike.
declare -A best=() best_cpu=()
for ((run = 0; run < RUNS; run++)); do
    for case in plain shuffled rgb24; do
        out=$work/out-$case
        rm -rf "$out" && mkdir "$out"
        # The same palette for all: plain to-texture then has no palette warnings to print.
        options=(--palette "$work/pal.bin")
        [[ $case == plain ]] || options+=(--remap)
        timing=$(time_once "$convert" to-texture "${options[@]}" --out "$out" "$work/$case"/*.BMP)
        read -r seconds cpu <<<"$timing"
        best[$case]=$(min "${best[$case]:-}" "$seconds")
        best_cpu[$case]=$(min "${best_cpu[$case]:-}" "$cpu")
    done
done
for case in plain shuffled rgb24; do
    diff -rq "$work/textures" "$work/out-$case" >&2 || { echo "$case: textures differ" >&2; exit 1; }
done

echo "## to-texture --remap vs to-texture, $FILES bitmaps on /dev/shm, best of $RUNS"
echo
echo "| case | wall s | files/s | wall ÷ to-texture | target ≤ $TARGET | processor s | processor ÷ to-texture |"
echo "| --- | ---: | ---: | ---: | --- | ---: | ---: |"
for case in plain shuffled rgb24; do
    case $case in
    plain) name="to-texture, 8-bit as written" ;;
    shuffled) name="--remap, 8-bit, palette shuffled" ;;
    rgb24) name="--remap, 24-bit" ;;
    esac
    awk -v name="$name" -v s="${best[$case]}" -v base="${best[plain]}" -v files="$FILES" -v target="$TARGET" \
        -v c="${best_cpu[$case]}" -v cbase="${best_cpu[plain]}" -v isbase="$([[ $case == plain ]] && echo 1 || echo 0)" \
        'BEGIN { ratio = s / base
                 printf "| %s | %.3f | %.0f | %.2f | %s | %.3f | %.2f |\n", name, s, files / s, ratio,
                        isbase ? "" : (ratio <= target ? "PASS" : "MISS"), c, c / cbase }'
done

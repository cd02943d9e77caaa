#!/usr/bin/env bash
# Times the main window's "Convert to BMP" over 1,000 textures in /dev/shm
# against quillmarsh-convert doing the same, both into new files. The window,
# shown offscreen, should take no more than 2 x the converter's time: the
# per-file work is the same engine, so more than that is the window's overhead.
# A miss is reported, not fatal; a failing tool or differing outputs are.
#
# The converter's time is its whole process; the window's runs from the click
# until the window has painted the result, as its start-up is not part of a batch.
# The same batch with the window never shown tells what showing it costs.
#
#   [RUNS=N] bench/window_bench.sh [BIN_FOLDER]    (default: build/bin of this repository)
set -euo pipefail

readonly FILES=1000
readonly RUNS=${RUNS:-3} # more smooths out a noisy machine
readonly TARGET=2

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=$(cd "${1:-$repo/build/bin}" && pwd)
convert=$bin/quillmarsh-convert
window=$bin/quillmarsh_window_batch
for tool in "$convert" "$window"; do
    [[ -x $tool ]] || { echo "missing $tool: build first (the window batch needs Qt)" >&2; exit 1; }
done

work=$(mktemp -d /dev/shm/quillmarsh-window-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

mkdir "$work/textures" "$work/palette"
head -c $((FILES * 65536)) /dev/urandom | split -b 65536 -d -a 4 --additional-suffix=.xaf - "$work/textures/t"
head -c 1024 /dev/urandom >"$work/palette/pal.bin"
textures=("$work"/textures/*.xaf)

# Runs one command, fails the script if it fails; its standard output goes to $work/stdout.
run() {
    if ! "$@" >"$work/stdout" 2>"$work/stderr"; then
        echo "failed: $*" | cut -c1-200 >&2
        head -5 "$work/stderr" >&2
        exit 1
    fi
}

min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
seconds_since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f", b - a }'; }

# Best of $RUNS each, taking turns so that drift on the machine hits both alike.
best_converter='' best_window='' best_window_process='' best_hidden=''
for ((i = 0; i < RUNS; i++)); do
    rm -rf "$work/converter" && mkdir "$work/converter"
    start=$EPOCHREALTIME
    run "$convert" to-bmp --palette "$work/palette/pal.bin" --out "$work/converter" "${textures[@]}"
    best_converter=$(min "$best_converter" "$(seconds_since "$start")")

    rm -rf "$work/window" && mkdir "$work/window"
    start=$EPOCHREALTIME
    run "$window" "$work/textures" "$work/window" "$work/palette"
    best_window_process=$(min "$best_window_process" "$(seconds_since "$start")")
    line=$(cat "$work/stdout")
    [[ $line =~ files=$FILES\ seconds=([0-9.]+)\ messages=0$ ]] || { echo "unexpected: $line" >&2; exit 1; }
    best_window=$(min "$best_window" "${BASH_REMATCH[1]}")

    rm -rf "$work/hidden" && mkdir "$work/hidden"
    run "$window" --hidden "$work/textures" "$work/hidden" "$work/palette"
    line=$(cat "$work/stdout")
    [[ $line =~ files=$FILES\ seconds=([0-9.]+)\ messages=0$ ]] || { echo "unexpected: $line" >&2; exit 1; }
    best_hidden=$(min "$best_hidden" "${BASH_REMATCH[1]}")
done

# Same engine, same palette: the two must have written the same bitmaps.
for folder in window hidden; do
    diff -rq "$work/converter" "$work/$folder" >&2 || { echo "the $folder batch and the converter wrote different bitmaps" >&2; exit 1; }
done

echo "## Main window batch vs quillmarsh-convert, to-bmp, $FILES new files of 64 KiB on /dev/shm, best of $RUNS"
echo
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(uname -sr)"
echo
echo "| converter s | window command s | window process s | window hidden s | converter files/s | window files/s | window / converter | target <= $TARGET |"
echo "| ---: | ---: | ---: | ---: | ---: | ---: | ---: | --- |"
awk -v c="$best_converter" -v w="$best_window" -v wp="$best_window_process" -v h="$best_hidden" \
    -v files="$FILES" -v target="$TARGET" \
    'BEGIN { ratio = w / c
             printf "| %.3f | %.3f | %.3f | %.3f | %.0f | %.0f | %.2f | %s |\n",
                    c, w, wp, h, files / c, files / w, ratio, (ratio <= target ? "PASS" : "MISS") }'

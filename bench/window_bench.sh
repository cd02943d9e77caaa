#!/usr/bin/env bash
# Times the main window's "Convert to BMP" against quillmarsh-convert doing
# the same, both into new files on /dev/shm, at 1,000 and 20,000 textures.
# The per-file work is the same engine, so whatever the window takes beyond
# the converter is its own overhead: the quick view, the lists, the events it
# hands the toolkit during a long batch, the progress window. Target: the
# window at most 1.3 x the converter. A miss is reported, not fatal; a
# failing tool or differing outputs are.
#
# The two run in interleaved pairs (converter, window, window, converter, ...)
# so that drift on the machine hits both alike; each figure is the median of
# the rounds with [min-max]. The load average is printed at the start and the
# end: with more than one busy core's worth of other work, run again.
#
# The converter's time is its whole process; the window's runs from the click
# until the window has painted the result, as its start-up is not part of a batch.
#
#   [ROUNDS=N] [COUNTS="1000 20000"] bench/window_bench.sh [BIN_FOLDER]
#                                      (default: build/bin of this repository)
set -euo pipefail

readonly ROUNDS=${ROUNDS:-9}
readonly COUNTS=${COUNTS:-"1000 20000"}
readonly TARGET=1.3

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=$(cd "${1:-$repo/build/bin}" && pwd)
convert=$bin/quillmarsh-convert
window=$bin/quillmarsh_window_batch
for tool in "$convert" "$window"; do
    [[ -x $tool ]] || { echo "missing $tool: build first (the window batch needs Qt)" >&2; exit 1; }
done

work=$(mktemp -d /dev/shm/quillmarsh-window-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/palette"
head -c 1024 /dev/urandom >"$work/palette/pal.bin"

# Runs one command, fails the script if it fails; its standard output goes to $work/stdout.
run() {
    if ! "$@" >"$work/stdout" 2>"$work/stderr"; then
        echo "failed: $*" | cut -c1-200 >&2
        head -5 "$work/stderr" >&2
        exit 1
    fi
}

seconds_since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f", b - a }'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

# "median [min-max]" of the numbers on standard input, with printf format $1.
summary() {
    sort -g | awk -v f="$1" '{ v[NR] = $1 }
        END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf f " [" f "-" f "]", m, v[1], v[NR] }'
}

converter_run() { # count out
    rm -rf "$2" && mkdir "$2"
    local start=$EPOCHREALTIME
    # Names relative to the folder: 20,000 full paths come near the argument limit.
    (cd "$work/textures" && run "$convert" to-bmp --palette "$work/palette/pal.bin" --out "$2" ./*.xaf)
    echo "$(seconds_since "$start")" >>"$work/converter-$1"
}

window_run() { # count out
    rm -rf "$2" && mkdir "$2"
    run "$window" "$work/textures" "$2" "$work/palette"
    local line
    line=$(cat "$work/stdout")
    [[ $line =~ files=$1\ seconds=([0-9.]+)\ messages=0 ]] || { echo "unexpected: $line" >&2; exit 1; }
    echo "${BASH_REMATCH[1]}" >>"$work/window-$1"
}

echo "## Main window batch vs quillmarsh-convert, to-bmp, new files of 64 KiB on /dev/shm"
echo
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(uname -sr)"
echo "Load average at the start: $(load)"
echo
echo "$ROUNDS interleaved pairs per count; median [min-max]."
echo
echo "| files | converter us/file | window us/file | window / converter | target <= $TARGET |"
echo "| ---: | ---: | ---: | ---: | --- |"
for count in $COUNTS; do
    rm -rf "$work/textures" && mkdir "$work/textures"
    head -c $((count * 65536)) /dev/urandom | split -b 65536 -d -a 5 --additional-suffix=.xaf - "$work/textures/t"
    : >"$work/converter-$count"
    : >"$work/window-$count"
    for ((round = 0; round < ROUNDS; round++)); do
        if ((round % 2 == 0)); then
            converter_run "$count" "$work/converter"
            window_run "$count" "$work/window"
        else
            window_run "$count" "$work/window"
            converter_run "$count" "$work/converter"
        fi
        if ((round == 0)); then
            # Same engine, same palette: the two must have written the same bitmaps.
            diff -rq "$work/converter" "$work/window" >&2 ||
                { echo "the window batch and the converter wrote different bitmaps" >&2; exit 1; }
        fi
    done
    rm -rf "$work/converter" "$work/window"
    paste "$work/converter-$count" "$work/window-$count" | awk '{ print $2 / $1 }' >"$work/ratio-$count"
    ratio_median=$(summary %.6f <"$work/ratio-$count" | cut -d' ' -f1)
    printf '| %d | %s | %s | %s | %s |\n' "$count" \
        "$(awk -v n="$count" '{ print $1 * 1e6 / n }' "$work/converter-$count" | summary %.1f)" \
        "$(awk -v n="$count" '{ print $1 * 1e6 / n }' "$work/window-$count" | summary %.1f)" \
        "$(summary %.2f <"$work/ratio-$count")" \
        "$(awk -v r="$ratio_median" -v t="$TARGET" 'BEGIN { print (r <= t ? "PASS" : "MISS") }')"
done
echo
echo "Load average at the end: $(load)"

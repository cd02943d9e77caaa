#!/usr/bin/env bash
# quillmarsh-convert against three floors and Pillow, on random textures in
# /dev/shm: quillmarsh_plain_loop (open, read, convert, write, close: no
# safety), quillmarsh_safe_loop (the same with the converter's guarantees: an
# unnamed or hidden temporary file, linkat or rename, owner and mode kept),
# quillmarsh_bare_minimum (read the input, write the output, nothing else) and
# pillow_convert.py; both ways, into new files and over existing ones;
# `check` of the bitmaps against to-texture of them; and the system calls per
# file of each program. Writes JSON lines (bench/lib.sh). A failing tool or
# outputs that differ from the loops' end it.
#
#   [QUICK=1] [ROUNDS=N] bench/convert_bench.sh [BIN_FOLDER [DATA_FILE]]
set -euo pipefail
# shellcheck source=bench/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
require strace=strace python3:PIL=python3-pil

bench_begin convert "$@"
FILES=$([[ $QUICK == 1 ]] && echo 500 || echo 2000)
convert=$BIN/quillmarsh-convert
require_tools "$convert" "$BIN/quillmarsh_plain_loop" "$BIN/quillmarsh_safe_loop" "$BIN/quillmarsh_bare_minimum"
declare -A program=([converter]=$convert [safe]=$BIN/quillmarsh_safe_loop [plain]=$BIN/quillmarsh_plain_loop
                   [bare]=$BIN/quillmarsh_bare_minimum [pillow]=$BENCH_DIR/pillow_convert.py)

make_data textures "$WORK/textures" "$FILES"
make_data palette "$WORK/pal.bin"
textures=("$WORK"/textures/*.xaf)
# Every to-texture reads the same bitmaps.
mkdir "$WORK/bitmaps"
run_checked "$convert" to-bmp --palette "$WORK/pal.bin" --out "$WORK/bitmaps" "${textures[@]}"
bitmaps=("$WORK"/bitmaps/*.BMP)

direction='' fresh=''
inputs() {
    if [[ $direction == to-bmp ]]; then
        printf '%s\0' --palette "$WORK/pal.bin" --out "$WORK/out-$1-$direction" "${textures[@]}"
    else
        # The converter compares each colour table with its palette: give it
        # the bitmaps' own, as a repainter's set-up does, so none is warned of.
        local palette=()
        [[ $1 == converter ]] && palette=(--palette "$WORK/pal.bin")
        printf '%s\0' "${palette[@]}" --out "$WORK/out-$1-$direction" "${bitmaps[@]}"
    fi
}
# Each run's arguments are made in its untimed preparation.
args=()
for label in converter safe plain bare pillow; do
    eval "prepare_$label() {
        [[ \$fresh == yes ]] && rm -rf \"\$WORK/out-$label-\$direction\"
        mkdir -p \"\$WORK/out-$label-\$direction\"
        mapfile -d '' args < <(inputs $label)
    }"
    eval "run_$label() { run_checked \"\${program[$label]}\" \$direction \"\${args[@]}\"; }"
done

# The converter and both loops must have written the same files, Pillow the
# same pixels and colour table, and the bare minimum as many files.
verify() {
    local label count
    for label in converter safe plain bare pillow; do
        count=$(find "$WORK/out-$label-$direction" -mindepth 1 | wc -l)
        ((count == FILES)) || die "$label wrote $count entries for $direction, expected $FILES"
    done
    diff -rq "$WORK/out-converter-$direction" "$WORK/out-plain-$direction" >&2 || die "$direction: converter and plain loop differ"
    diff -rq "$WORK/out-converter-$direction" "$WORK/out-safe-$direction" >&2 || die "$direction: converter and safe loop differ"
    if [[ $direction == to-texture ]]; then
        diff -rq "$WORK/textures" "$WORK/out-converter-$direction" >&2 || die "to-texture did not give back the textures"
        diff -rq "$WORK/textures" "$WORK/out-pillow-$direction" >&2 || die "Pillow's to-texture did not give back the textures"
    else
        "$PY" -c '
import sys
from pathlib import Path
for ours in Path(sys.argv[1]).iterdir():
    if (Path(sys.argv[2]) / ours.name).read_bytes()[54:] != ours.read_bytes()[54:]:
        sys.exit(f"{ours.name}: Pillow wrote other colours or pixels")' "$WORK/out-converter-$direction" "$WORK/out-pillow-$direction" ||
            die "Pillow's bitmaps differ from the converter's"
    fi
}

for direction in to-bmp to-texture; do
    log "$direction, $FILES files, $ROUNDS rounds"
    fresh=yes
    time_rounds "$direction, new files" converter safe plain bare pillow
    verify
    fresh=no
    time_rounds "$direction, overwrite" converter safe plain bare pillow
    verify
done

# check reads what to-texture reads and writes nothing.
run_check() { run_checked "$convert" check --palette "$WORK/pal.bin" "${bitmaps[@]}"; }
direction=to-texture
# shellcheck disable=SC2034 # read by prepare_converter
fresh=yes
log "check against to-texture"
time_rounds "check vs to-texture" check converter

# Into new files first, then over the files that run wrote.
for direction in to-bmp to-texture; do
    for fresh in yes no; do
        for label in converter safe plain bare; do
            prepare_$label
            count_syscalls "$direction, $([[ $fresh == yes ]] && echo new files || echo overwrite)" "$label" "$FILES" \
                "${program[$label]}" "$direction" "${args[@]}"
        done
    done
done
bench_end

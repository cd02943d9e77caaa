#!/usr/bin/env bash
# quillmarsh-convert to-texture --remap against plain to-texture, on random
# bitmaps in /dev/shm: the same pictures as 8-bit bitmaps with their colour
# table shuffled, and as 24-bit bitmaps, each remapped to the palette the
# plain bitmaps were written with. Then pictures painted near the sample
# palette, as repainted textures are (palette colours only, with noise of 3
# levels, smooth gradients, JPEG): the engine's processor time for them
# (quillmarsh_remap_time, one matcher for the batch and one a picture)
# against Pillow's quantize (likewise) and one table load a pixel, and the pixels where
# Pillow's choice is not the nearest. Writes JSON lines (bench/lib.sh). A
# failing tool or a texture that differs from its source ends it.
#
#   [QUICK=1] [ROUNDS=N] bench/remap_bench.sh [BIN_FOLDER [DATA_FILE]]
#                                   (BIN_FOLDER holds the programs and pal.bin)
set -euo pipefail
# shellcheck source=bench/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

bench_begin remap "$@"
FILES=$([[ $QUICK == 1 ]] && echo 500 || echo 2000)
convert=$BIN/quillmarsh-convert
require_tools "$convert"

make_data textures "$WORK/textures" "$FILES"
make_data palette "$WORK/pal.bin" # distinct colours: every texture comes back exactly
mkdir "$WORK/texture"
run_checked "$convert" to-bmp --palette "$WORK/pal.bin" --out "$WORK/texture" "$WORK"/textures/*.xaf
make_data repaint "$WORK/texture" "$WORK/shuffled" "$WORK/rgb24"

for label in texture shuffled rgb24; do
    eval "prepare_$label() { rm -rf \"\$WORK/out-$label\" && mkdir \"\$WORK/out-$label\"; }"
done
# The same palette for all: plain to-texture then has no warnings to print.
# The inputs are listed once, so that no round times the glob.
texture=("$WORK"/texture/*.BMP) shuffled=("$WORK"/shuffled/*.BMP) rgb24=("$WORK"/rgb24/*.BMP)
run_texture() { run_checked "$convert" to-texture --palette "$WORK/pal.bin" --out "$WORK/out-texture" "${texture[@]}"; }
run_shuffled() { run_checked "$convert" to-texture --remap --palette "$WORK/pal.bin" --out "$WORK/out-shuffled" "${shuffled[@]}"; }
run_rgb24() { run_checked "$convert" to-texture --remap --palette "$WORK/pal.bin" --out "$WORK/out-rgb24" "${rgb24[@]}"; }

log "$FILES bitmaps, $ROUNDS rounds"
time_rounds "to-texture and --remap" texture shuffled rgb24
for label in texture shuffled rgb24; do
    diff -rq "$WORK/textures" "$WORK/out-$label" >&2 || die "$label: textures differ from their sources"
done

FILES=$([[ $QUICK == 1 ]] && echo 10 || echo 40) # pictures of each kind
require_tools "$BIN/quillmarsh_remap_time" "$BIN/quillmarsh_lookup_floor"
palette=$BIN/pal.bin
# Each program reports its own processor time for the whole list, decoding left out.
measured() {
    run_checked "$@"
    MEASURED=$(<"$WORK/stdout")
}
run_batch() { measured "$BIN/quillmarsh_remap_time" "$palette" "${pictures[@]}"; }
run_single() { measured "$BIN/quillmarsh_remap_time" --matcher-per-picture "$palette" "${pictures[@]}"; }
run_quantize() { measured "$PY" "$BENCH_DIR/pillow_quantize.py" "$palette" "${pictures[@]}"; }
run_quantize_single() { measured "$PY" "$BENCH_DIR/pillow_quantize.py" --palette-per-picture "$palette" "${pictures[@]}"; }
run_floor() { measured "$BIN/quillmarsh_lookup_floor" "$palette" "${pictures[@]}"; }
for kind in exact noise gradient jpeg; do
    make_data pictures "$kind" "$palette" "$WORK/$kind" "$FILES"
    pictures=("$WORK/$kind"/*.bmp)
    log "$FILES pictures, $kind, $ROUNDS rounds"
    time_rounds "processor time, $kind" batch quantize single quantize_single floor

    mkdir "$WORK/out-$kind"
    run_checked "$convert" to-texture --remap --palette "$palette" --out "$WORK/out-$kind" "${pictures[@]}"
    run_checked "$PY" "$BENCH_DIR/nearest_misses.py" "$palette" "$WORK/$kind" "$WORK/out-$kind"
    emit "{\"type\": \"misses\", \"bench\": \"$BENCH_NAME\", \"case\": \"$kind\", \"counts\": $(<"$WORK/stdout")}"
done
bench_end

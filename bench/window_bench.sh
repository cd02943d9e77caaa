#!/usr/bin/env bash
# The main window's "Convert to BMP" (quillmarsh_window_batch) against
# quillmarsh-convert doing the same, into new files on /dev/shm, at two
# folder sizes. The per-file work is the same engine, so what the window
# takes beyond the converter is its own: the quick view, the lists, the
# events of a long batch, the progress window. The converter's time is its
# whole process; the window's runs from the click until it has painted the
# result (it measures that itself), as start-up is not part of a batch.
# Writes JSON lines (bench/lib.sh); a failing tool or differing bitmaps end it.
#
#   [QUICK=1] [ROUNDS=N] [COUNTS="1000 20000"] bench/window_bench.sh [BIN_FOLDER [DATA_FILE]]
set -euo pipefail
# shellcheck source=bench/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

bench_begin window "$@"
COUNTS=${COUNTS:-$([[ $QUICK == 1 ]] && echo "200 2000" || echo "1000 20000")}
convert=$BIN/quillmarsh-convert window=$BIN/quillmarsh_window_batch
require_tools "$convert" "$window"
mkdir "$WORK/palette"
make_data palette "$WORK/palette/pal.bin"

prepare_converter() { rm -rf "$WORK/converter" && mkdir "$WORK/converter"; }
prepare_window() { rm -rf "$WORK/window" && mkdir "$WORK/window"; }
# Names relative to the folder, which the rounds run in: 20,000 full paths
# come near the argument limit. Listed once, so that no round times the glob.
names=()
run_converter() {
    run_checked "$convert" to-bmp --palette "$WORK/palette/pal.bin" --out "$WORK/converter" "${names[@]}"
}
run_window() {
    run_checked "$window" "$WORK/textures" "$WORK/window" "$WORK/palette"
    local line
    line=$(<"$WORK/stdout")
    [[ $line =~ files=$FILES\ seconds=([0-9.]+)\ messages=0 ]] || die "unexpected: $line"
    MEASURED=${BASH_REMATCH[1]}
}

for FILES in $COUNTS; do
    rm -rf "$WORK/textures"
    make_data textures "$WORK/textures" "$FILES"
    log "$FILES files, $ROUNDS rounds"
    cd "$WORK/textures"
    names=(./*.xaf)
    time_rounds "to-bmp, $FILES files" converter window
    cd "$WORK"
    # Same engine, same palette: the same bitmaps.
    diff -rq "$WORK/converter" "$WORK/window" >&2 || die "the window and the converter wrote different bitmaps"
done
bench_end

#!/usr/bin/env bash
# Start to main window, and peak memory, of the real program under a private
# Xvfb (tests/e2e/lib.sh): settings that name a folder of the samples and an
# empty bitmaps folder, so no splash. The time runs from just before the
# process starts until a window titled exactly "Quillmarsh" is viewable,
# looked for every few milliseconds; peak memory is the process's VmHWM just
# before Alt+E closes it, which must end it with status 0. Writes JSON lines
# (bench/lib.sh).
#
#   [QUICK=1] [ROUNDS=N] bench/startup_bench.sh [BIN_FOLDER [DATA_FILE]]
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib.sh"
# shellcheck source=bench/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
require Xvfb=xvfb xdotool=xdotool

bench_begin startup "$@"
require_tools "$BIN/quillmarsh"
temp_dir APP_DIR
temp_dir STATE_DIR
temp_dir XDG_DIR
temp_dir DATA_DIR
temp_dir HOME_DIR # a fresh user's
chmod 0700 "$XDG_DIR"
cp "$BIN/quillmarsh" "$BIN/pal.bin" "$APP_DIR/"
mkdir "$DATA_DIR/textures" "$DATA_DIR/bitmaps"
cp "$SAMPLES"/*.xaf "$DATA_DIR/textures/"
printf '%s\r\n' "$(windows_path "$DATA_DIR/textures")" "$(windows_path "$DATA_DIR/bitmaps")" 1 "" >"$APP_DIR/$SETTINGS"
start_xvfb >&2

# The exact title, as xdotool's --name ignores case. No timeout wrapper: one
# process fewer per look is finer resolution.
main_window_id() {
    local id
    for id in $(xdotool search --onlyvisible --name "^$MAIN_TITLE\$" 2>/dev/null || true); do
        [[ $(xdo getwindowname "$id" 2>/dev/null) == "$MAIN_TITLE" ]] && { echo "$id"; return 0; }
    done
    return 1
}

seconds=() peaks=()
log "$ROUNDS starts"
for ((run = 0; run < ROUNDS; run++)); do
    start=$EPOCHREALTIME
    start_app "$APP_DIR"
    until MAIN_ID=$(main_window_id); do
        require_app_running
        awk -v s="$(elapsed "$start")" 'BEGIN { exit !(s > 30) }' && fail "no main window after 30 s"
    done
    seconds+=("$(elapsed "$start")")
    peaks+=("$(awk '/^VmHWM:/ { print $2 }' "/proc/$APP_PID/status")")
    press_exit >&2
done
emit "{\"type\": \"startup\", \"bench\": \"$BENCH_NAME\", \"seconds\": [$(IFS=,; echo "${seconds[*]}")], \"peak_kib\": [$(IFS=,; echo "${peaks[*]}")]}"
bench_end

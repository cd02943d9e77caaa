#!/usr/bin/env bash
# End-to-end check of a long batch under its own Xvfb: 60,000 textures
# selected with a click and Ctrl+A, Alt+B converts them; a key pressed while
# the batch runs does nothing (Alt+E would end the program); after about a
# second the progress window shows files done of files selected; a click on
# its Cancel stops the batch after the current file, with fewer bitmaps
# written than selected; the window then answers as before, and Exit ends
# the program with status 0.
# Usage: batch_progress.sh <build/bin folder>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly FILES=60000
readonly PROGRESS_TITLE=Converting
readonly BITMAP_BYTES=66614
readonly CANCEL_RIGHT=50 CANCEL_BOTTOM=20 # from the window's bottom right corner

e2e_init "$@"
# Memory, not disk: the batch is to be long through its number of files
# alone, which a batch of 20,000 no longer is (about a second). The textures
# are names of one file, so that only the bitmaps written before Cancel take
# memory.
SHM_DIR=$(mktemp -d /dev/shm/quillmarsh-e2e.XXXXXX)
TEMP_DIRS+=("$SHM_DIR")
TEX_DIR=$SHM_DIR/textures BMP_DIR=$SHM_DIR/bitmaps
mkdir "$TEX_DIR" "$BMP_DIR"
head -c 65536 /dev/zero >"$SHM_DIR/texture"
"$PY" - "$SHM_DIR/texture" "$TEX_DIR" "$FILES" <<'EOF'
import os
import sys
source, folder, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
for i in range(count):
    os.link(source, os.path.join(folder, f"t{i:05d}.xaf"))
EOF
printf '%s\r\n' "$(windows_path "$TEX_DIR")" "$(windows_path "$BMP_DIR")" 1 "" >"$APP_DIR/$SETTINGS"

bitmaps() { find "$BMP_DIR" -maxdepth 1 -name '*.BMP' -size "${BITMAP_BYTES}c" | wc -l; }

# True when row $1 of the texture list shows selected in screenshot $2.
row_selected() {
    "$PY" - "$2" "$FILE1_EDGE" $((ROW_TOP + $1 * ROW_HEIGHT + ROW_HEIGHT / 2)) <<'EOF2'
import sys
from PIL import Image
r, g, b = Image.open(sys.argv[1]).convert("RGB").getpixel((int(sys.argv[2]), int(sys.argv[3])))
sys.exit(0 if b > r + 80 and r < 120 else 1)
EOF2
}

select_all() {
    local shot=$STATE_DIR/selected.png
    xdo mousemove --window "$MAIN_ID" "$FILE1_X" $((ROW_TOP + ROW_HEIGHT / 2)) click 1
    xdo windowfocus --sync "$MAIN_ID"
    xdo key ctrl+a
    for _ in $(seq 50); do
        require_app_running
        shoot_main "$shot"
        row_selected 0 "$shot" && row_selected 5 "$shot" && { note "all $FILES textures selected"; return; }
        sleep "$POLL"
    done
    fail "Ctrl+A did not select the textures"
}

# Sets PROGRESS_ID once the progress window shows; fails if the batch ends first.
wait_progress() {
    PROGRESS_ID=
    for _ in $(seq 300); do
        require_app_running
        PROGRESS_ID=$(xdo search --onlyvisible --name "^$PROGRESS_TITLE\$" 2>/dev/null | head -1 || true)
        [[ -n $PROGRESS_ID ]] && return
        (($(bitmaps) < FILES)) || fail "the batch ended without showing its progress"
        sleep "$POLL"
    done
    fail "no progress window within 30 s"
}

start_xvfb
start_app "$TEX_DIR"
wait_main_window no_splash
select_all

xdo key alt+b
started=$EPOCHREALTIME
for _ in $(seq 100); do
    [[ -n $(find "$BMP_DIR" -name '*.BMP' -print -quit) ]] && break
    sleep 0.05
done
# The window holds the user off while the batch runs: this Exit is dropped.
xdo key alt+e
wait_progress
shown_after=$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
note "progress window after ${shown_after} s with $(bitmaps) bitmaps written"
awk -v s="$shown_after" 'BEGIN { exit !(s >= 0.9) }' || fail "the progress window showed after ${shown_after} s, before a second"

eval "$(xdo getwindowgeometry --shell "$PROGRESS_ID")"
note "progress window ${WIDTH}x$HEIGHT at $X,$Y"
shoot_root "$STATE_DIR/progress.png"
cp "$STATE_DIR/progress.png" "$BIN/../e2e-batch-progress.png"
# Cancel sits in the bottom right corner.
xdo mousemove --window "$PROGRESS_ID" $((WIDTH - CANCEL_RIGHT)) $((HEIGHT - CANCEL_BOTTOM)) click 1
for _ in $(seq 100); do
    require_app_running
    [[ -z $(xdo search --onlyvisible --name "^$PROGRESS_TITLE\$" 2>/dev/null || true) ]] && break
    sleep "$POLL"
done
[[ -z $(xdo search --onlyvisible --name "^$PROGRESS_TITLE\$" 2>/dev/null || true) ]] ||
    fail "the progress window is still open 10 s after Cancel"
written=$(bitmaps)
sleep 1
(($(bitmaps) == written)) || fail "bitmaps are still being written after Cancel: $written, then $(bitmaps)"
((written > 0 && written < FILES)) || fail "$written of $FILES bitmaps written after Cancel"
note "cancelled with $written of $FILES bitmaps written"

# The dropped Alt+E did not end the program; the window answers a new one.
require_app_running
press_exit
note "passed"

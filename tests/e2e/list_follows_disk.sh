#!/usr/bin/env bash
# End-to-end check that the file lists follow the disk, under its own Xvfb:
# a texture clicked in the left list with real X input; then, from the
# shell, a texture added above it and two others removed. Within a second
# of each change the list shows it, and the clicked texture is still the
# one selected, on its new row.
# Usage: list_follows_disk.sh <build/bin folder>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly FILE1_EDGE=10 FILE1_TEXT_RIGHT=120
readonly IN_TIME_MS=1000

e2e_init "$@"
sample_folders
# Rows: fuselage_left fuselage_right registration tail wing_bottom wing_top

# The texture list as drawn: "rows=<rows down to the last name> sel=<selected rows>".
list_state() {
    local shot=$STATE_DIR/list.png
    shoot_main "$shot"
    "$PY" - "$shot" "$FILE1_EDGE" "$FILE1_TEXT_RIGHT" "$ROW_TOP" "$ROW_HEIGHT" <<'EOF'
import sys
from PIL import Image
shot, edge, right, top, height = sys.argv[1], *map(int, sys.argv[2:])
image = Image.open(shot).convert("RGB")
named, selected = 0, []
for row in range(9):
    middle = top + row * height + height // 2
    r, g, b = image.getpixel((edge, middle))
    if b > r + 80 and r < 120:
        selected.append(str(row))
    # A name is dark on white, or light on the selection's blue: either way
    # some pixel of the row stands out from the row's left edge.
    band = [image.getpixel((x, y)) for x in range(edge + 4, right) for y in range(middle - 4, middle + 5)]
    if any(sum(abs(a - c) for a, c in zip(p, (r, g, b))) > 150 for p in band):
        named = row + 1
print(f"rows={named} sel={','.join(selected)}")
EOF
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Polls until the list is drawn as $2. The change was made at $3 (ms); a
# picture taken more than IN_TIME_MS after it does not count.
wait_listed() { # what state since
    local state= taken
    while :; do
        require_app_running
        taken=$(now_ms)
        state=$(list_state)
        [[ $state == "$2" ]] && { note "$1: $state, shown within $((taken - $3)) ms"; return; }
        ((taken - $3 <= IN_TIME_MS)) || fail "$1: expected '$2' within $IN_TIME_MS ms, the list shows '$state'"
        sleep "$POLL"
    done
}

start_xvfb
start_app "$TEX_DIR"
wait_main_window no_splash
shoot_main_painted "$STATE_DIR/main.png"
xdo mousemove --window "$MAIN_ID" "$FILE1_X" "$(row_y 3)" click 1
since=$(now_ms)
wait_listed "click tail.xaf" "rows=6 sel=3" "$since"

since=$(now_ms)
cp "$SAMPLES/wing_top.xaf" "$TEX_DIR/a_new.xaf"
wait_listed "a_new.xaf added from the shell" "rows=7 sel=4" "$since"

since=$(now_ms)
rm "$TEX_DIR/fuselage_left.xaf" "$TEX_DIR/fuselage_right.xaf"
wait_listed "two textures removed from the shell" "rows=5 sel=2" "$since"

press_exit
note "passed"

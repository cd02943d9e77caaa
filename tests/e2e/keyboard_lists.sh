#!/usr/bin/env bash
# End-to-end check of the file lists and the preview from the keyboard alone,
# typed as real X key presses under its own Xvfb:
#   - typing the first letters of a name in a file list selects that file,
#     and the quick view follows;
#   - the Menu key and Shift+F10 open the context menu at the focused file,
#     and Escape closes it;
#   - Escape closes the preview.
# Under openbox, which gives the preview the focus as a desktop does.
# Usage: keyboard_lists.sh <build/bin folder>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly PREVIEW_TITLE="Preview Aircraft Textures"

e2e_init "$@"
sample_folders
# Rows: fuselage_left fuselage_right registration tail wing_bottom wing_top

# The rows of the texture list drawn as selected, e.g. "3".
selected_rows() {
    local shot=$STATE_DIR/rows.png
    shoot_main "$shot"
    "$PY" - "$shot" "$FILE1_EDGE" "$ROW_TOP" "$ROW_HEIGHT" <<'EOF'
import sys
from PIL import Image
shot, x, top, height = sys.argv[1], *map(int, sys.argv[2:])
image = Image.open(shot).convert("RGB")
rows = [str(row) for row in range(6)
        if (lambda p: p[2] > p[0] + 80 and p[0] < 120)(image.getpixel((x, top + row * height + height // 2)))]
print(",".join(rows))
EOF
}

wait_selected() { # rows what
    local rows=
    for _ in $(seq 30); do
        require_app_running
        rows=$(selected_rows)
        [[ $rows == "$1" ]] && { note "$2: row $rows"; return; }
        sleep "$POLL"
    done
    fail "$2: rows '$rows' are selected, expected '$1'"
}

# Waits for a second window of the program; prints "id x y".
wait_other_window() {
    local id size x y name
    for _ in $(seq 50); do
        require_app_running
        while read -r id size x y name; do
            [[ -n $id && $id != "$MAIN_ID" ]] && { echo "$id $x $y"; return; }
        done <<<"$(visible_windows)"
        sleep "$POLL"
    done
    fail "no second window appeared: $(visible_windows | tr '\n' ';')"
}

start_xvfb
start_wm
start_app "$TEX_DIR"
wait_managed_main_window
read -r MAIN_X MAIN_Y _ _ <<<"$(geometry_of "$MAIN_ID")"
shoot_main_painted "$STATE_DIR/main.png"
xdo windowfocus --sync "$MAIN_ID"

# The texture list has the focus when the window comes up.
xdo type --delay 50 ta
wait_selected 3 "typing 'ta' selects tail.xaf"
sleep 1 # past the list's typing pause: the next letters start a new search
xdo type --delay 50 wing_b
wait_selected 4 "typing 'wing_b' selects wing_bottom.xaf"

for keys in Menu shift+F10; do
    xdo key "$keys"
    read -r menu menu_x menu_y <<<"$(wait_other_window)"
    # At the focused file: its row, just under it, in the list's left part.
    row_bottom=$((MAIN_Y + ROW_TOP + 5 * ROW_HEIGHT))
    ((menu_y >= row_bottom - ROW_HEIGHT && menu_y <= row_bottom + ROW_HEIGHT && menu_x < MAIN_X + 150)) ||
        fail "$keys: the menu opened at $menu_x,$menu_y, not at wing_bottom.xaf (row bottom $row_bottom)"
    note "$keys opens the menu at the focused file ($menu_x,$menu_y)"
    xdo key Escape
    wait_only_main
done

xdo key alt+p
wait_other_window >/dev/null
[[ -n $(window_titled "$PREVIEW_TITLE" "$(visible_windows)") ]] || fail "Alt+P did not open the preview"
xdo key Escape
wait_only_main
note "Escape closes the preview"
press_exit
note "passed"

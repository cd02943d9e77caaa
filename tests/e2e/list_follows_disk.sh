#!/usr/bin/env bash
# End-to-end check that the file lists follow the disk, under its own Xvfb:
# a texture clicked in the left list with real X input; then, from the
# shell, a texture added above it and two others removed. Within a second
# of each change the list shows it, and the clicked texture is still the
# one selected, on its new row.
# Usage: list_follows_disk.sh <build/bin folder>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init "$@"
sample_folders
# Rows: fuselage_left fuselage_right registration tail wing_bottom wing_top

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

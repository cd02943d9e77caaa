#!/usr/bin/env bash
# End-to-end check of the bitmap list's "Convert to AF with colour remapping"
# under its own Xvfb: two pictures a paint program might save from sample
# textures (24-bit by ImageMagick, 8-bit with a shuffled palette by Pillow)
# are selected with the mouse; a right click and the item's access key R
# turn them into the textures they came from, byte for byte, with no message
# (the quick view's refusal of the 24-bit picture on each click aside).
# Usage: remap_menu.sh <build/bin folder>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init "$@"
temp_dir TEX_DIR
temp_dir BMP_DIR

"$BIN/quillmarsh-convert" to-bmp --palette "$BIN/pal.bin" --out "$STATE_DIR" \
    "$SAMPLES/tail.xaf" "$SAMPLES/wing_top.xaf" >"$STATE_DIR/convert.log" 2>&1 ||
    fail "quillmarsh-convert failed: $(cat "$STATE_DIR/convert.log")"
/usr/bin/convert "$STATE_DIR/tail.xaf.BMP" -type TrueColor "BMP3:$BMP_DIR/tail.xaf.bmp"
"$PY" - "$STATE_DIR/wing_top.xaf.BMP" "$BMP_DIR/wing_top.xaf.bmp" <<'PYEOF'
import random, sys
from PIL import Image
order = list(range(256))
random.Random(7).shuffle(order)
Image.open(sys.argv[1]).remap_palette(order).save(sys.argv[2])
PYEOF

printf '%s\r\n' "$(windows_path "$TEX_DIR")" "$(windows_path "$BMP_DIR")" 1 "" >"$APP_DIR/$SETTINGS"

start_xvfb
start_app "$TEX_DIR"
wait_main_window no_splash
shoot_main_painted "$STATE_DIR/main.png"

# The quick view of a click refuses the 24-bit picture, as the window always
# has: the user reads the box and presses Enter.
dismiss_refusal() {
    local windows=
    for _ in $(seq 50); do
        require_app_running
        windows=$(visible_windows)
        [[ $(wc -l <<<"$windows") -ge 2 ]] && break
        sleep "$POLL"
    done
    [[ $(wc -l <<<"$windows") -ge 2 ]] || fail "no message box for the 24-bit picture's quick view"
    xdo key Return
    for _ in $(seq 50); do
        [[ $(visible_windows | wc -l) == 1 ]] && return
        sleep "$POLL"
    done
    fail "the message box stayed open after Enter"
}

# Both rows selected the way a user does: a click, then a shift-click.
xdo mousemove --window "$MAIN_ID" "$FILE2_X" "$(row_y 0)" click 1
dismiss_refusal
xdo keydown shift mousemove --window "$MAIN_ID" "$FILE2_X" "$(row_y 1)" click 1 keyup shift
dismiss_refusal
xdo mousemove --window "$MAIN_ID" "$FILE2_X" "$(row_y 1)" click 3
menu=''
for _ in $(seq 50); do
    require_app_running
    menu=$(xdo search --onlyvisible --class quillmarsh 2>/dev/null | grep -vx "$MAIN_ID" | head -1 || true)
    [[ -n $menu ]] && break
    sleep "$POLL"
done
[[ -n $menu ]] || fail "no menu appeared on the right click"
xdo key r

for texture in tail.xaf wing_top.xaf; do
    for _ in $(seq 50); do
        [[ -f $TEX_DIR/$texture ]] && break
        sleep "$POLL"
    done
    cmp -s "$TEX_DIR/$texture" "$SAMPLES/$texture" || fail "$texture is missing or differs from the sample"
    note "$texture converted back byte for byte"
done
windows=$(visible_windows)
[[ $(wc -l <<<"$windows") == 1 ]] || fail "a box or menu is still open: $(tr '\n' ';' <<<"$windows")"
press_exit
note "passed"

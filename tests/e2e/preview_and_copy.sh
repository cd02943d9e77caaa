#!/usr/bin/env bash
# End-to-end check of the preview window and the bitmap context menu under
# its own Xvfb:
#   preview - View Plane (Alt+P) opens the preview with empty boxes on a red
#             gradient; moving the mouse over its surface draws each texture,
#             stretched to 160x160, in list order; no box beyond the sixth;
#             Back to Converter closes it;
#   copy    - "Copy BMP To Clipboard" on the selected bitmap puts its picture
#             on the clipboard, readable by another program while Quillmarsh
#             runs; the right click leaves the selection alone.
# Usage: preview_and_copy.sh <build/bin folder>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly PREVIEW_TITLE="Preview Aircraft Textures"
readonly PREVIEW_SIZE=640x550
readonly FILE2_EDGE=157
readonly FREE_X=100 FREE_Y=400 # preview surface below the boxes, above the button

e2e_init "$@"
temp_dir TEX_DIR
temp_dir BMP_DIR
cp "$SAMPLES"/*.xaf "$TEX_DIR/"
mapfile -t TEXTURES < <(cd "$SAMPLES" && ls -- *.xaf | LC_ALL=C sort -f)
((${#TEXTURES[@]} == 6)) || fail "expected 6 sample textures, found ${#TEXTURES[@]}"

# Two bitmaps; the second in list order is the one copied.
BITMAPS=("${TEXTURES[1]}.BMP" "${TEXTURES[3]}.BMP")
"$BIN/quillmarsh-convert" to-bmp --palette "$BIN/pal.bin" --out "$BMP_DIR" \
    "$SAMPLES/${TEXTURES[1]}" "$SAMPLES/${TEXTURES[3]}" >"$STATE_DIR/convert.log" 2>&1 ||
    fail "quillmarsh-convert failed: $(cat "$STATE_DIR/convert.log")"
[[ $(cd "$BMP_DIR" && ls -- * | LC_ALL=C sort -f) == "$(printf '%s\n' "${BITMAPS[@]}")" ]] ||
    fail "bitmaps folder holds $(ls "$BMP_DIR" | tr '\n' ' ')"

printf '%s\r\n' "$(windows_path "$TEX_DIR")" "$(windows_path "$BMP_DIR")" 1 "" >"$APP_DIR/$SETTINGS"

# Reads a screenshot of the preview. "empty": no box shows its texture yet;
# "drawn": box n shows texture n stretched to 160x160. Both check that the
# places of boxes 7-12 and the rest of the free surface show the gradient.
# Prints "ok <detail>" or the problems found.
cat >"$STATE_DIR/preview.py" <<'EOF'
import os, sys
from PIL import Image

shot, mode, palette_path, *textures = sys.argv[1:]
box = 160
image = Image.open(shot).convert("RGB")
palette = open(palette_path, "rb").read()
colours = [(palette[4 * i + 2], palette[4 * i + 1], palette[4 * i]) for i in range(256)]
# Box pixel (x, y) samples the texture at the pixel centre; picture row r
# from the top is stored row 255 - r.
source = [(2 * i + 1) * 256 // (2 * box) for i in range(box)]
problems = []

def expected_box(path):
    data = open(path, "rb").read()
    return [colours[data[(255 - source[y]) * 256 + source[x]]] for y in range(box) for x in range(box)]

def box_pixels(n):
    left, top = (n % 4) * box, (n // 4) * box
    return list(image.crop((left, top, left + box, top + box)).getdata())

# Background: every row one shade of red, fading from pure red at the top
# of the window to black at the bottom.
def check_gradient(name, left, top, width, height):
    for y in range(top, top + height):
        row = [image.getpixel((x, y)) for x in range(left, left + width, 7)]
        r, g, b = row[0]
        fade = 255 * (image.height - 1 - y) / (image.height - 1)
        if any(max(abs(p - q) for p, q in zip(row[0], c)) > 2 for c in row):
            problems.append(f"{name}: row {y} is not one colour")
            return
        if g > 8 or b > 8 or abs(r - fade) > 16:
            problems.append(f"{name}: row {y} is {row[0]}, expected about ({fade:.0f}, 0, 0)")
            return

for n in range(len(textures), 12):
    check_gradient(f"place of box {n + 1}", (n % 4) * box, (n // 4) * box, box, box)
# Down to just above the button.
free_top = (len(textures) + 3) // 4 * box
check_gradient("free surface", 0, free_top, image.width, 490 - free_top)

report = []
for n, path in enumerate(textures):
    shown, wanted = box_pixels(n), expected_box(path)
    same = sum(a == b for a, b in zip(shown, wanted))
    name = os.path.basename(path)
    if mode == "drawn" and same != len(wanted):
        first = next(i for i, (a, b) in enumerate(zip(shown, wanted)) if a != b)
        problems.append(f"box {n + 1} ({name}): {len(wanted) - same} pixels differ, "
                        f"first at {first % box},{first // box}: {shown[first]} not {wanted[first]}")
    if mode == "empty" and (same > len(wanted) // 4 or len(set(shown)) > 4):
        problems.append(f"box {n + 1} is not empty: {len(set(shown))} colours, "
                        f"{same}/{len(wanted)} pixels as in {name}")
    report.append(str(same))
print("; ".join(problems[:6]) if problems else f"ok, pixels as in the textures: {','.join(report)}")
EOF

preview_probe() { # screenshot mode
    "$PY" "$STATE_DIR/preview.py" "$1" "$2" "$APP_DIR/pal.bin" "${TEXTURES[@]/#/$SAMPLES/}"
}

preview_in() { window_titled "$PREVIEW_TITLE" "$1"; }

# The pop-up menu opens with its corner at the pointer; a tooltip would not.
menu_in() { # windows x y
    local id size x y name
    while read -r id size x y name; do
        [[ -n $id && $id != "$MAIN_ID" && $x == "$2" && $y == "$3" ]] && echo "$id $size $x $y $name"
    done <<<"$1"
    return 0
}

shoot_preview() { timeout 5 /usr/bin/import -window "$PREVIEW_ID" "$1"; }

# Polls the preview until the probe in the given mode passes.
wait_preview() { # what mode
    local shot=$STATE_DIR/preview.png result=
    for _ in $(seq 20); do
        require_app_running
        shoot_preview "$shot"
        result=$(preview_probe "$shot" "$2")
        [[ $result == ok* ]] && { note "$1: ${result#ok }"; return; }
        sleep "$POLL"
    done
    fail "$1: $result"
}

# Selected rows of the bitmap list, e.g. "1".
file2_selection() {
    local shot=$STATE_DIR/main.png
    shoot_main "$shot"
    "$PY" - "$shot" "$FILE2_EDGE" "$ROW_TOP" "$ROW_HEIGHT" <<'EOF'
import sys
from PIL import Image
image = Image.open(sys.argv[1]).convert("RGB")
x, top, height = map(int, sys.argv[2:])
rows = [str(row) for row in range(8)
        if (lambda r, g, b: b > r + 80 and r < 120)(*image.getpixel((x, top + row * height + height // 2)))]
print(",".join(rows))
EOF
}

wait_file2_selection() { # rows
    local rows=
    for _ in $(seq 20); do
        require_app_running
        rows=$(file2_selection)
        [[ $rows == "$1" ]] && return
        sleep "$POLL"
    done
    fail "bitmap list has rows '$rows' selected, expected '$1'"
}

# ---------------------------------------------------------------- steps

open_preview() {
    # Keep the pointer off the window it opens, so nothing draws early.
    xdo mousemove 1200 1000
    xdo windowfocus --sync "$MAIN_ID" || fail "could not focus the main window"
    xdo key alt+p
    local windows preview=
    for _ in $(seq 50); do
        require_app_running
        windows=$(visible_windows)
        preview=$(preview_in "$windows")
        [[ -n $preview ]] && break
        sleep "$POLL"
    done
    [[ -n $preview ]] || fail "Alt+P did not open '$PREVIEW_TITLE': $(tr '\n' ';' <<<"$windows")"
    PREVIEW_ID=$(field "$preview" 1)
    [[ $(field "$preview" 2) == "$PREVIEW_SIZE" ]] || fail "preview is $(field "$preview" 2), expected $PREVIEW_SIZE"
    note "preview window $preview"
}

check_preview() {
    wait_preview "preview opened" empty
    # Still empty a little later: only the mouse draws.
    sleep 0.3
    wait_preview "preview untouched" empty

    # Two steps, as a single warp into the window may count as entering only.
    xdo mousemove --window "$PREVIEW_ID" "$FREE_X" "$FREE_Y"
    xdo mousemove --window "$PREVIEW_ID" $((FREE_X + 20)) $((FREE_Y + 15))
    wait_preview "mouse moved" drawn
    cp "$STATE_DIR/preview.png" "$BIN/../e2e-preview.png"
    note "screenshot saved as $(cd "$BIN/.." && pwd -P)/e2e-preview.png"
}

close_preview() {
    local geometry height
    geometry=$(xdo getwindowgeometry --shell "$PREVIEW_ID") || fail "preview geometry unavailable"
    height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
    # The button sits centred near the bottom, two of its heights up.
    xdo mousemove --window "$PREVIEW_ID" 320 $((height - 38)) click 1
    for _ in $(seq 50); do
        require_app_running
        [[ -z $(preview_in "$(visible_windows)") ]] && { note "preview closed"; return; }
        sleep "$POLL"
    done
    fail "the preview is still open after Back to Converter"
}

clipboard_targets() { timeout 5 xclip -selection clipboard -t TARGETS -o 2>/dev/null || true; }

copy_bitmap() {
    [[ $(clipboard_targets) != *image/png* ]] || fail "the clipboard holds a picture before the copy"

    xdo mousemove --window "$MAIN_ID" "$FILE2_X" "$(row_y 1)" click 1
    wait_file2_selection 1
    xdo mousemove --window "$MAIN_ID" "$FILE2_X" "$(row_y 1)" click 3

    local menu='' x=$((MAIN_X + FILE2_X)) y=$((MAIN_Y + $(row_y 1)))
    for _ in $(seq 50); do
        require_app_running
        menu=$(menu_in "$(visible_windows)" "$x" "$y")
        [[ -n $menu ]] && break
        sleep "$POLL"
    done
    [[ -n $menu ]] || fail "no menu appeared at $x,$y on the right click: $(visible_windows | tr '\n' ';')"
    note "menu $menu"
    xdo key c
    for _ in $(seq 50); do
        [[ -z $(menu_in "$(visible_windows)" "$x" "$y") ]] && break
        sleep "$POLL"
    done
    [[ -z $(menu_in "$(visible_windows)" "$x" "$y") ]] || fail "the menu is still open after pressing c"

    local targets=
    for _ in $(seq 50); do
        require_app_running
        targets=$(clipboard_targets)
        [[ $targets == *image/png* ]] && break
        sleep "$POLL"
    done
    [[ $targets == *image/png* ]] || fail "the clipboard offers no image/png: $(tr '\n' ' ' <<<"$targets")"
    timeout 10 xclip -selection clipboard -t image/png -o >"$STATE_DIR/clipboard.png" ||
        fail "could not read the clipboard"

    local result
    result=$("$PY" - "$STATE_DIR/clipboard.png" "$BMP_DIR/${BITMAPS[1]}" "$BMP_DIR/${BITMAPS[0]}" <<'EOF'
import sys
from PIL import Image
clip, wanted, other = (Image.open(p).convert("RGB") for p in sys.argv[1:])
if clip.size != wanted.size:
    print(f"clipboard picture is {clip.size[0]}x{clip.size[1]}, expected {wanted.size[0]}x{wanted.size[1]}")
elif clip.tobytes() == wanted.tobytes():
    print("ok")
elif clip.tobytes() == other.tobytes():
    print("clipboard holds the first bitmap, not the selected second one")
else:
    same = sum(a == b for a, b in zip(clip.getdata(), wanted.getdata()))
    print(f"clipboard picture differs from the bitmap: {same}/{wanted.width * wanted.height} pixels equal")
EOF
)
    [[ $result == ok ]] || fail "$result"
    note "clipboard holds ${BITMAPS[1]}"
    [[ $(file2_selection) == 1 ]] || fail "the right click changed the bitmap selection to '$(file2_selection)'"
}

# ---------------------------------------------------------------- main

start_xvfb
start_app "$TEX_DIR"
wait_main_window no_splash
shoot_main_painted "$STATE_DIR/main.png"
open_preview
check_preview
close_preview
copy_bitmap
press_exit
note "passed"

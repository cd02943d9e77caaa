#!/usr/bin/env bash
# End-to-end check of converting textures to bitmaps under its own Xvfb:
# the background gradient; picking textures in the left list by click and
# Ctrl+click, with the quick view showing the first selected one in list
# order; "Convert to BMP" writing exactly the selected textures, byte for
# byte, into the bitmaps folder; the new bitmaps listed and viewable in the
# right list; Exit ending the program with status 0.
# Usage: convert.sh <build/bin folder>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Where things are in the 640x480 main window.
readonly FILE2_EDGE=157 # as FILE1_EDGE, for the bitmap list
readonly BMP_BUTTON_X=358 BMP_BUTTON_Y=324
readonly BITMAP_BYTES=66614 HEADER_BYTES=1078

e2e_init "$@"
temp_dir TEX_DIR
temp_dir BMP_DIR
cp "$SAMPLES"/*.xaf "$TEX_DIR/"
mapfile -t TEXTURES < <(cd "$SAMPLES" && ls -- *.xaf | LC_ALL=C sort -f)
((${#TEXTURES[@]} == 6)) || fail "expected 6 sample textures, found ${#TEXTURES[@]}"

# Folders given, default file names, no splash.
printf '%s\r\n' "$(windows_path "$TEX_DIR")" "$(windows_path "$BMP_DIR")" 1 "" >"$APP_DIR/$SETTINGS"

# Reads a screenshot of the main window: the selected rows of both file
# lists and which texture the quick view shows, as
# "f1=<rows> f2=<rows> view=<name>".
cat >"$STATE_DIR/probe.py" <<'EOF'
import os, sys
from PIL import Image

shot, palette_path, *textures = sys.argv[1:]
edge1, edge2, row_top, row_height, view_x, view_y = map(int, os.environ["PROBE"].split())
image = Image.open(shot).convert("RGB")

def selected_rows(x):
    rows = []
    for row in range(8):
        r, g, b = image.getpixel((x, row_top + row * row_height + row_height // 2))
        if b > r + 80 and r < 120:
            rows.append(str(row))
    return ",".join(rows)

# Quick view pixel (x, y) is the palette colour of texture byte (255 - y, x);
# palette entries are blue, green, red, unused.
palette = open(palette_path, "rb").read()
colours = [bytes((palette[4 * i + 2], palette[4 * i + 1], palette[4 * i])) for i in range(256)]
view = image.crop((view_x, view_y, view_x + 256, view_y + 256)).tobytes()
shown, closest = None, (-1, "")
for path in textures:
    data = open(path, "rb").read()
    expected = b"".join(colours[data[(255 - y) * 256 + x]] for y in range(256) for x in range(256))
    if expected == view:
        shown = os.path.basename(path)
        break
    same = sum(view[i:i + 3] == expected[i:i + 3] for i in range(0, len(view), 3))
    closest = max(closest, (same, os.path.basename(path)))
if shown is None:
    shown = f"none(closest:{closest[1]}:{closest[0]}/65536)"
print(f"f1={selected_rows(edge1)} f2={selected_rows(edge2)} view={shown}")
EOF

probe() { # screenshot
    PROBE="$FILE1_EDGE $FILE2_EDGE $ROW_TOP $ROW_HEIGHT $VIEW_X $VIEW_Y" \
        "$PY" "$STATE_DIR/probe.py" "$1" "$APP_DIR/pal.bin" "${TEXTURES[@]/#/$SAMPLES/}"
}

# Polls the window until every given field of the probe matches, e.g.
# f1=0,2 view=tail.xaf; a field left out is not looked at.
wait_state() { # what field...
    local what=$1 shot=$STATE_DIR/state.png state='' want ok
    shift
    for _ in $(seq 20); do
        require_app_running
        shoot_main "$shot"
        state=$(probe "$shot")
        ok=1
        for want in "$@"; do
            [[ " $state " == *" $want "* ]] || ok=
        done
        [[ -n $ok ]] && { note "$what: $state"; return; }
        sleep "$POLL"
    done
    fail "$what: expected '$*', window shows '$state'"
}

click_at() { # x y [ctrl]
    if [[ ${3:-} == ctrl ]]; then
        xdo mousemove --window "$MAIN_ID" "$1" "$2" keydown ctrl click 1 keyup ctrl
    else
        xdo mousemove --window "$MAIN_ID" "$1" "$2" click 1
    fi
}

# "name size" of every entry of a folder, hidden ones included.
folder_listing() {
    (cd "$1" && find . -mindepth 1 -maxdepth 1 -printf '%P %s\n' | LC_ALL=C sort)
}

# ---------------------------------------------------------------- steps

# Each row one colour, top blue, bottom black, never getting lighter.
check_gradient() {
    local shot=$STATE_DIR/gradient.png result
    shoot_main_painted "$shot"
    result=$("$PY" - "$shot" <<'EOF'
import sys
from PIL import Image
image = Image.open(sys.argv[1]).convert("RGB")
columns = (3, 620) # background from top to bottom, clear of the controls
problems = []
previous = 256
for y in range(image.height):
    left, right = (image.getpixel((x, y)) for x in columns)
    if max(abs(a - b) for a, b in zip(left, right)) > 2:
        problems.append(f"row {y} is not one colour: {left} {right}")
    r, g, b = left
    if r > 8 or g > 8:
        problems.append(f"row {y} is not a shade of blue: {left}")
    if b > previous:
        problems.append(f"row {y} is lighter than the row above: {b} > {previous}")
    previous = b
top, bottom = image.getpixel((columns[1], 0))[2], image.getpixel((columns[1], image.height - 1))[2]
if top < 240:
    problems.append(f"top row blue is {top}, expected >= 240")
if bottom > 16:
    problems.append(f"bottom row blue is {bottom}, expected <= 16")
print("; ".join(problems[:5]) if problems else f"ok {top}..{bottom}")
EOF
)
    [[ $result == ok* ]] || fail "background gradient: $result"
    note "gradient blue ${result#ok }"
}

# The quick view follows the selected row with the lowest index, not the
# latest click; it writes nothing.
select_textures() {
    click_at "$FILE1_X" "$(row_y 2)"
    wait_state "click ${TEXTURES[2]}" "f1=2" "f2=" "view=${TEXTURES[2]}"
    click_at "$FILE1_X" "$(row_y 4)" ctrl
    wait_state "Ctrl+click ${TEXTURES[4]}" "f1=2,4" "view=${TEXTURES[2]}"
    click_at "$FILE1_X" "$(row_y 0)" ctrl
    wait_state "Ctrl+click ${TEXTURES[0]}" "f1=0,2,4" "view=${TEXTURES[0]}"
    [[ -z $(folder_listing "$BMP_DIR") ]] || fail "the quick view wrote files: $(folder_listing "$BMP_DIR")"
}

check_textures_untouched() {
    local name
    [[ $(cd "$TEX_DIR" && ls -A | LC_ALL=C sort -f) == "$(printf '%s\n' "${TEXTURES[@]}")" ]] ||
        fail "the textures folder changed: $(ls -A "$TEX_DIR" | tr '\n' ' ')"
    for name in "${TEXTURES[@]}"; do
        cmp -s "$SAMPLES/$name" "$TEX_DIR/$name" || fail "texture $name changed"
    done
}

# Header fields of an 8-bit 256x256 bitmap with a full colour table.
check_bitmap_header() { # file
    local result
    result=$("$PY" - "$1" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read(54)
magic, size, _, offset = struct.unpack("<2sIII", data[:14])
info = struct.unpack("<IiiHHIIiiII", data[14:54])
expected = {"magic": (magic, b"BM"), "file size": (size, 66614), "pixel offset": (offset, 1078),
            "info size": (info[0], 40), "width": (info[1], 256), "height": (info[2], 256),
            "planes": (info[3], 1), "bits": (info[4], 8), "compression": (info[5], 0)}
print(" ".join(f"{k}={v[0]!r}" for k, v in expected.items() if v[0] != v[1]) or "ok")
EOF
)
    [[ $result == ok ]] || fail "$(basename "$1") header: $result"
}

convert_selection() {
    local -a wanted=("${TEXTURES[0]}.BMP" "${TEXTURES[2]}.BMP" "${TEXTURES[4]}.BMP")
    local expected listing=
    expected=$(printf "%s $BITMAP_BYTES\n" "${wanted[@]}" | LC_ALL=C sort)
    click_at "$BMP_BUTTON_X" "$BMP_BUTTON_Y"
    # Outputs are renamed into place whole, so complete names mean done.
    for _ in $(seq 50); do
        require_app_running
        listing=$(folder_listing "$BMP_DIR")
        [[ $(grep -c " $BITMAP_BYTES\$" <<<"$listing") -ge 3 ]] && break
        sleep "$POLL"
    done
    # Each conversion is shown in turn, so the last one stays in view.
    wait_state "converted" "view=${TEXTURES[4]}"
    listing=$(folder_listing "$BMP_DIR")
    [[ $listing == "$expected" ]] ||
        fail "bitmaps folder holds [$(tr '\n' ';' <<<"$listing")], expected [$(tr '\n' ';' <<<"$expected")]"

    local name texture
    for name in "${wanted[@]}"; do
        texture=$SAMPLES/${name%.BMP}
        check_bitmap_header "$BMP_DIR/$name"
        cmp -s -i 54:0 -n 1024 "$BMP_DIR/$name" "$APP_DIR/pal.bin" || fail "$name: colour table differs from pal.bin"
        cmp -s -i "$HEADER_BYTES:0" "$BMP_DIR/$name" "$texture" || fail "$name: pixels differ from ${name%.BMP}"
    done
    check_textures_untouched
    note "converted: ${wanted[*]}"
}

# The right list shows the new bitmaps in order; picking one takes the
# selection away from the left list and views the bitmap.
view_bitmap() {
    local before
    before=$(folder_listing "$BMP_DIR"; cd "$BMP_DIR" && md5sum -- *)
    click_at "$FILE2_X" "$(row_y 1)"
    wait_state "click ${TEXTURES[2]}.BMP" "f1=" "f2=1" "view=${TEXTURES[2]}"
    click_at "$FILE2_X" "$(row_y 2)"
    wait_state "click ${TEXTURES[4]}.BMP" "f1=" "f2=2" "view=${TEXTURES[4]}"
    [[ $(folder_listing "$BMP_DIR"; cd "$BMP_DIR" && md5sum -- * 2>&1) == "$before" ]] || fail "viewing a bitmap changed the bitmaps folder"
    check_textures_untouched
}

# Exit keeps the folders the program was given.
check_settings_kept() {
    local lines
    mapfile -t lines < <(tr -d '\r' <"$APP_DIR/$SETTINGS")
    [[ ${lines[0]} == "$(windows_path "$TEX_DIR")" ]] || fail "$SETTINGS line 1 is '${lines[0]}'"
    [[ ${lines[1]} == "$(windows_path "$BMP_DIR")" ]] || fail "$SETTINGS line 2 is '${lines[1]}'"
}

# ---------------------------------------------------------------- main

start_xvfb
start_app "$TEX_DIR"
wait_main_window no_splash
check_gradient
select_textures
convert_selection
view_bitmap
# The window at work: lists filled, a bitmap in the quick view.
cp "$STATE_DIR/state.png" "$BIN/../e2e-main-window-at-work.png"
press_exit
check_settings_kept
note "passed"

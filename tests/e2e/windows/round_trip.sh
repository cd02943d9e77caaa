#!/usr/bin/env bash
# The Windows program under wine, driven as a Windows user drives it, with
# real X input on its own Xvfb under openbox, against the Linux program doing
# the same on the same display:
#   - a first run shows the About splash, then the main window at 640x480;
#   - the bitmaps pane is moved into a subfolder (Dir2: End, Enter), a
#     texture clicked in the left list shows its colours in the quick view,
#     and Convert to BMP (the button; Alt+B for the Linux program) writes
#     the very bitmap the Linux program writes for it;
#   - with the texture moved away, Alt+F on the bitmap brings it back byte
#     for byte;
#   - a texture added and then removed from the shell shows in the texture
#     list and goes from it within a second each;
#   - "Copy BMP To Clipboard" from the bitmap list's right-click menu gives
#     a Windows paint program a device-independent bitmap (CF_DIB) of it;
#   - Alt+P opens the preview with the textures drawn in list order, and
#     Back to Converter closes it;
#   - maximised and restored, then doubled and brought back to its size, the
#     controls follow the window and come back pixel for pixel;
#   - the check box clicked twice, Exit (Alt+E) writes plovrid.ini, 11 CR LF
#     lines, exactly as the Linux program does for the same choices.
# Usage: round_trip.sh <folder holding quillmarsh.exe and pal.bin> <Linux build's bin folder>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
if [[ $# -lt 1 || $# -gt 2 || ! -f $1/quillmarsh.exe ]]; then
    echo "usage: $0 <folder holding quillmarsh.exe and pal.bin> <Linux build's bin folder>" >&2
    exit 2
fi
# CTest may drop an empty argument: a missing folder is the same failure.
if [[ -z ${2:-} || ! -x $2/quillmarsh || ! -f $2/pal.bin ]]; then
    echo "FAIL: no Linux program in '${2:-}': the Windows program is compared with it." >&2
    echo "Build build/ first and configure with -DQUILLMARSH_LINUX_BIN=<build/bin> (scripts/windows_test.sh does)." >&2
    exit 1
fi
require Xvfb=xvfb xdotool=xdotool xprop=x11-utils xwininfo=x11-utils /usr/bin/import=imagemagick \
    /usr/bin/compare=imagemagick python3:PIL=python3-pil openbox=openbox
require_wine

readonly SCREEN_W=1600 SCREEN_H=1200 # room for twice the main window and a frame
readonly PARK_X=$((SCREEN_W - 1)) PARK_Y=$((SCREEN_H - 1))
readonly PREVIEW_TITLE="Preview Aircraft Textures" PREVIEW_SIZE=640x550
readonly TEXTURE=tail.xaf TEXTURE_ROW=3 # fuselage_left fuselage_right registration tail ...
readonly BITMAP_BYTES=66614

WIN_BIN=$(cd "$1" && pwd -P)
LINUX_BIN=$(cd "$2" && pwd -P)
trap stop_wine EXIT
temp_dir STATE_DIR
temp_dir WORK_DIR # where both programs start: the textures, and bmp/ for the bitmaps
temp_dir DUMP_DIR
temp_dir XDG_DIR
temp_dir HOME_DIR
temp_dir LINUX_APP
temp_dir WIN_APP
temp_dir PREFIX_DIR
chmod 0700 "$XDG_DIR"
cp "$SAMPLES"/*.xaf "$WORK_DIR/"
mkdir "$WORK_DIR/bmp"
mapfile -t TEXTURES < <(cd "$SAMPLES" && ls -- *.xaf | LC_ALL=C sort -f)
[[ ${TEXTURES[TEXTURE_ROW]} == "$TEXTURE" ]] || fail "row $TEXTURE_ROW of the texture list is not $TEXTURE"
cp "$LINUX_BIN/quillmarsh" "$LINUX_BIN/pal.bin" "$LINUX_APP/"
cp "$WIN_BIN/quillmarsh.exe" "$WIN_BIN/pal.bin" "$WIN_APP/"
export WINEPREFIX=$PREFIX_DIR WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# ---------------------------------------------------------------- helpers

park_pointer() { xdo mousemove "$PARK_X" "$PARK_Y"; }
click() { xdo mousemove --window "$MAIN_ID" "$1" "$2" click 1; }

key() { # keys
    xdo windowactivate --sync "$MAIN_ID" >/dev/null 2>&1 || xdo windowfocus --sync "$MAIN_ID" ||
        fail "could not focus the main window"
    xdo key "$@"
}

# "x y w h" of a control as the program last laid it out.
place_of() { # window control
    tr -d '\r' <"$DUMP_DIR/$1.txt" | awk -v name="$2" '$1 == name {print $2, $3, $4, $5}'
}
laid_out_size() { tr -d '\r' <"$DUMP_DIR/$1.txt" 2>/dev/null | sed -n 's/^client //p' || true; }

wait_laid_out() { # window "W H" what
    local size=
    for _ in $(seq 50); do
        require_app_running
        size=$(laid_out_size "$1")
        [[ $size == "$2" ]] && { sleep 0.3; note "$3: $1 laid out at ${size/ /x}"; return; }
        sleep "$POLL"
    done
    fail "$3: $1 laid out at '${size/ /x}', expected ${2/ /x}"
}

wait_file() { # path bytes what
    for _ in $(seq 100); do
        require_app_running
        [[ -f $1 && $(stat -c %s "$1") == "$2" ]] && { note "$3"; return; }
        sleep "$POLL"
    done
    fail "$3: $1 is not there with $2 bytes"
}

# A first run: the splash alone first, then the main window alone.
# Sets MAIN_ID.
wait_first_run() { # seconds to wait for the first window
    local windows='' main='' splash=''
    for _ in $(seq $(($1 * 10))); do
        require_app_running
        windows=$(visible_windows)
        [[ -n $windows ]] && break
        sleep "$POLL"
    done
    [[ -n $windows ]] || fail "no window of the program appeared within $1 s"
    [[ -z $(main_window_in "$windows") ]] || fail "the main window came before the splash: $(tr '\n' ';' <<<"$windows")"
    splash=$(splash_in "$windows")
    [[ -n $splash ]] || fail "the first window is not the $SPLASH_SIZE splash: $(tr '\n' ';' <<<"$windows")"
    note "splash $splash"
    for _ in $(seq 100); do
        require_app_running
        windows=$(visible_windows)
        main=$(main_window_in "$windows")
        [[ -n $main && -z $(splash_in "$windows") ]] && break
        sleep "$POLL"
    done
    [[ -n $main ]] || fail "the main window did not appear"
    [[ -z $(splash_in "$windows") ]] || fail "the splash did not go: $(tr '\n' ';' <<<"$windows")"
    MAIN_ID=$(field "$main" 1)
    note "main window $main"
}

# On Windows the design size, 640x480, is the window's outer size, title bar
# included (its invisible resizing borders left out, as Qt counts it): the
# client area is as wide and a title bar less high. The program lays out at
# that client size.
check_design_size() {
    local w h
    read -r _ _ w h <<<"$(geometry_of "$MAIN_ID")"
    ((w == 640 && h >= 440 && h <= 465)) || fail "the main window's client area is ${w}x$h, expected 640 wide and a title bar less than 480 high"
    wait_laid_out MainApp "$w $h" "first run"
    note "main window at the design size: client area ${w}x$h"
    # Painted: the gradient and the controls, not the one colour of a fresh window.
    local facts=
    for _ in $(seq 30); do
        shoot_main "$STATE_DIR/first.png"
        facts=$(picture_facts "$STATE_DIR/first.png")
        [[ ${facts% *} == "${w}x$h" ]] && ((${facts#* } >= 16)) && return
        sleep "$POLL"
    done
    fail "main window screenshot is '$facts', expected ${w}x$h with widgets"
}

# The bitmaps pane opens the start folder's only subfolder, bmp: the last
# row of the folder list.
choose_bitmap_folder() {
    local x y w h
    read -r x y w h <<<"$(place_of MainApp Dir2)"
    click $((x + w / 2)) $((y + 8))
    key End Return
}

# Convert to BMP of the texture clicked in the left list, by Alt+B or by a
# click on the button, after a look at the quick view; the bitmap is
# written into bmp/.
texture_to_bitmap() { # alt+b or button, [view]
    click "$FILE1_X" "$(row_y "$TEXTURE_ROW")"
    [[ ${2:-} == view ]] && wait_quick_view
    if [[ $1 == button ]]; then
        local x y w h
        read -r x y w h <<<"$(place_of MainApp btnBMP)"
        click $((x + w / 2)) $((y + h / 2))
    else
        key alt+b
    fi
    wait_file "$WORK_DIR/bmp/$TEXTURE.BMP" "$BITMAP_BYTES" "$1 wrote bmp/$TEXTURE.BMP"
    [[ -z $(cd "$WORK_DIR" && ls -- *.BMP 2>/dev/null) ]] || fail "a bitmap was written beside the textures"
}

# The tristate check box: checked, unchecked, then half checked (value 2).
click_check_box_twice() {
    local x y w h
    read -r x y w h <<<"$(place_of MainApp Check1)"
    click $((x + 7)) $((y + h / 2))
    sleep 0.6 # two clicks, not a double click
    click $((x + 7)) $((y + h / 2))
    sleep 0.3
}

# ---------------------------------------------------------------- pictures

# The quick view shows the texture: pixel (x, y) is the palette colour of
# texture byte (255 - y, x); palette entries are blue, green, red, unused.
# The picture sits inside the box's border, looked for a few pixels around
# the box's corner.
cat >"$STATE_DIR/quick_view.py" <<'EOF'
import sys
from PIL import Image
shot, palette_path, texture, left, top = sys.argv[1:]
left, top = int(left), int(top)
palette = open(palette_path, "rb").read()
colours = [bytes((palette[4 * i + 2], palette[4 * i + 1], palette[4 * i])) for i in range(256)]
data = open(texture, "rb").read()
expected = b"".join(colours[data[(255 - y) * 256 + x]] for y in range(256) for x in range(256))
image = Image.open(shot).convert("RGB")
best = (-1, 0, 0)
for dy in range(-2, 5):
    for dx in range(-2, 5):
        shown = image.crop((left + dx, top + dy, left + dx + 256, top + dy + 256)).tobytes()
        if shown == expected:
            print(f"ok at {left + dx},{top + dy}")
            sys.exit()
        same = sum(shown[i:i + 3] == expected[i:i + 3] for i in range(0, len(expected), 3))
        best = max(best, (same, left + dx, top + dy))
print(f"at best {best[0]}/65536 pixels as in the texture, at {best[1]},{best[2]}")
EOF

wait_quick_view() {
    local shot=$STATE_DIR/quick-view.png result=
    for _ in $(seq 30); do
        require_app_running
        shoot_main "$shot"
        # shellcheck disable=SC2046 # x and y
        result=$("$PY" "$STATE_DIR/quick_view.py" "$shot" "$WIN_APP/pal.bin" "$SAMPLES/$TEXTURE" \
            $(place_of MainApp Picture1 | cut -d' ' -f1,2))
        [[ $result == ok* ]] && { note "the quick view shows $TEXTURE's colours, ${result#ok }"; return; }
        sleep "$POLL"
    done
    fail "quick view after clicking $TEXTURE: $result"
}

# Box n of the preview is texture n of the list, stretched to 160x160 by
# sampling at the pixel centres.
cat >"$STATE_DIR/preview.py" <<'EOF'
import os, sys
from PIL import Image
shot, palette_path, *textures = sys.argv[1:]
box = 160
image = Image.open(shot).convert("RGB")
palette = open(palette_path, "rb").read()
colours = [(palette[4 * i + 2], palette[4 * i + 1], palette[4 * i]) for i in range(256)]
source = [(2 * i + 1) * 256 // (2 * box) for i in range(box)]
problems = []
for n, path in enumerate(textures):
    data = open(path, "rb").read()
    wanted = [colours[data[(255 - source[y]) * 256 + source[x]]] for y in range(box) for x in range(box)]
    left, top = (n % 4) * box, (n // 4) * box
    shown = list(image.crop((left, top, left + box, top + box)).getdata())
    differ = sum(a != b for a, b in zip(shown, wanted))
    if differ:
        problems.append(f"box {n + 1} ({os.path.basename(path)}): {differ} pixels differ")
print("; ".join(problems) if problems else f"ok, {len(textures)} boxes")
EOF

shoot_parked() { # file
    park_pointer
    xdo windowactivate --sync "$MAIN_ID" >/dev/null 2>&1 || true
    sleep 0.4
    shoot_main "$1" || fail "no screenshot of the main window"
}

# ---------------------------------------------------------------- the Windows program's steps

# The clipboard as a Windows paint program reads it when pasting.
read_clipboard_dib() { # output.bmp
    "$wine" "$WIN_BIN/quillmarsh_clipboard_dib.exe" "$(windows_path "$1")" 2>"$STATE_DIR/clipboard.err"
}

copy_bitmap_to_clipboard() {
    ! read_clipboard_dib "$STATE_DIR/before.bmp" >/dev/null || fail "the clipboard held a picture before the copy"
    # The last step clicked this row too: a second click soon after would be a
    # double-click, which opens the bitmap in the editor.
    sleep 0.6
    click "$FILE2_X" "$(row_y 0)"
    xdo mousemove --window "$MAIN_ID" "$FILE2_X" "$(row_y 0)" click 3
    sleep 0.5 # the menu opens under the pointer
    xdo key c
    local shown='' result
    for _ in $(seq 30); do
        require_app_running
        shown=$(read_clipboard_dib "$STATE_DIR/clipboard.bmp") && break
        sleep "$POLL"
    done
    [[ -n $shown ]] || fail "no CF_DIB on the clipboard after Copy BMP To Clipboard: $(cat "$STATE_DIR/clipboard.err")"
    result=$("$PY" - "$STATE_DIR/clipboard.bmp" "$WORK_DIR/bmp/$TEXTURE.BMP" <<'PYTHON'
import sys
from PIL import Image
pasted, bitmap = (Image.open(p).convert("RGB") for p in sys.argv[1:])
if pasted.size != bitmap.size:
    print(f"the pasted picture is {pasted.size[0]}x{pasted.size[1]}, the bitmap {bitmap.size[0]}x{bitmap.size[1]}")
elif pasted.tobytes() != bitmap.tobytes():
    same = sum(a == b for a, b in zip(pasted.getdata(), bitmap.getdata()))
    print(f"the pasted picture differs from the bitmap: {same}/{bitmap.width * bitmap.height} pixels equal")
else:
    print("ok")
PYTHON
)
    [[ $result == ok ]] || fail "$result"
    note "a paint program pastes bmp/$TEXTURE.BMP pixel for pixel (${shown%$'\r'})"
    wait_only_main
}

bitmap_back_to_texture() {
    # The texture goes, so only Convert to AF can bring it back.
    mv "$WORK_DIR/$TEXTURE" "$STATE_DIR/$TEXTURE.moved"
    click "$FILE2_X" "$(row_y 0)"
    key alt+f
    wait_file "$WORK_DIR/$TEXTURE" 65536 "Alt+F wrote $TEXTURE"
    cmp -s "$WORK_DIR/$TEXTURE" "$SAMPLES/$TEXTURE" || fail "$TEXTURE came back different from the original"
    note "$TEXTURE came back byte for byte"
    wait_only_main
}

# Another program's changes to the folder shown, as the user sees them.
list_follows_disk() {
    local since
    park_pointer
    wait_listed "the texture list" "rows=6 sel=*" "$(now_ms)"
    since=$(now_ms)
    cp "$SAMPLES/wing_top.xaf" "$WORK_DIR/zz_added.xaf"
    wait_listed "zz_added.xaf added from the shell" "rows=7 sel=*" "$since"
    since=$(now_ms)
    rm "$WORK_DIR/zz_added.xaf"
    wait_listed "zz_added.xaf removed from the shell" "rows=6 sel=*" "$since"
}

preview() {
    park_pointer
    key alt+p
    local preview='' id
    for _ in $(seq 50); do
        require_app_running
        preview=$(window_titled "$PREVIEW_TITLE" "$(visible_windows)")
        [[ -n $preview ]] && break
        sleep "$POLL"
    done
    [[ -n $preview ]] || fail "Alt+P did not open '$PREVIEW_TITLE': $(visible_windows | tr '\n' ';')"
    id=$(field "$preview" 1)
    local size
    size=$(geometry_of "$id" | awk '{print $3 "x" $4}')
    [[ $size == "$PREVIEW_SIZE" ]] || fail "the preview's client area is $size, expected $PREVIEW_SIZE"
    note "preview window $id, $size"
    # A movement over its surface draws the textures; the window may take
    # its first movements for entering only, so the mouse keeps moving.
    local shot=$STATE_DIR/preview.png result='' step
    for step in $(seq 30); do
        require_app_running
        xdo mousemove --window "$id" $((100 + step % 2 * 20)) $((400 + step % 2 * 15))
        timeout 5 /usr/bin/import -window "$id" "$shot"
        result=$("$PY" "$STATE_DIR/preview.py" "$shot" "$WIN_APP/pal.bin" "${TEXTURES[@]/#/$SAMPLES/}")
        [[ $result == ok* ]] && break
        sleep "$POLL"
    done
    [[ $result == ok* ]] || fail "preview: $result"
    note "preview: ${result#ok, } drawn as the textures"
    cp "$shot" "$WIN_BIN/../e2e-windows-preview.png"

    local x y w h
    read -r x y w h <<<"$(place_of frmPreview btnRoger)"
    xdo mousemove --window "$id" $((x + w / 2)) $((y + h / 2)) click 1
    for _ in $(seq 50); do
        require_app_running
        [[ -z $(window_titled "$PREVIEW_TITLE" "$(visible_windows)") ]] && { note "Back to Converter closed the preview"; return; }
        sleep "$POLL"
    done
    fail "the preview is still open after Back to Converter"
}

resize_and_back() {
    local start=$STATE_DIR/start.png start_w start_h w h size=''
    read -r _ _ start_w start_h <<<"$(geometry_of "$MAIN_ID")"
    shoot_parked "$start"
    check_layout MainApp "at the start"
    cp "$DUMP_DIR/MainApp.txt" "$STATE_DIR/start-layout.txt"

    double_click_title "$MAIN_ID"
    for _ in $(seq 50); do
        size=$(laid_out_size MainApp)
        [[ -n $size && $size != "$start_w $start_h" ]] && break
        sleep "$POLL"
    done
    read -r w h <<<"$size"
    ((w > start_w && h > start_h)) || fail "a double click on the title bar did not maximise the window: laid out at '$size'"
    sleep 0.3
    check_layout MainApp "maximised to ${w}x$h"
    double_click_title "$MAIN_ID"
    wait_laid_out MainApp "$start_w $start_h" "restored"
    shoot_parked "$STATE_DIR/restored.png"
    same_picture "$start" "$STATE_DIR/restored.png" "maximised and restored"

    xdo windowsize "$MAIN_ID" $((2 * start_w)) $((2 * start_h))
    wait_laid_out MainApp "$((2 * start_w)) $((2 * start_h))" "twice the size"
    check_layout MainApp "at twice the size" "$STATE_DIR/start-layout.txt" 2
    # Back to the start size exactly: wine leaves the X window at a size below
    # the minimum that the Windows window refuses, so "as small as it goes"
    # is no test of the program here.
    xdo windowsize "$MAIN_ID" "$start_w" "$start_h"
    wait_laid_out MainApp "$start_w $start_h" "back to the start size"
    shoot_parked "$STATE_DIR/back.png"
    same_picture "$start" "$STATE_DIR/back.png" "doubled and back"
}

# ---------------------------------------------------------------- main

start_xvfb "${SCREEN_W}x$SCREEN_H"
start_wm
export QUILLMARSH_DUMP_LAYOUT=$DUMP_DIR

note "the Linux program, for the expected files"
APP_DIR=$LINUX_APP
start_app "$WORK_DIR"
wait_first_run 20
choose_bitmap_folder
texture_to_bitmap alt+b
click_check_box_twice
press_exit
cp "$WORK_DIR/bmp/$TEXTURE.BMP" "$STATE_DIR/linux.BMP"
cp "$LINUX_APP/$SETTINGS" "$STATE_DIR/linux.ini"
mapfile -t lines < <(tr -d '\r' <"$STATE_DIR/linux.ini")
# What the steps chose, so that a step that missed is not taken for agreement.
[[ ${lines[1]} == "$(windows_path "$WORK_DIR/bmp")" && ${lines[2]} == 2 ]] ||
    fail "the Linux program's $SETTINGS holds '${lines[1]}' and '${lines[2]}': the folder or check box was not chosen"
rm "$WORK_DIR/bmp/$TEXTURE.BMP"
rm -f "$DUMP_DIR"/*

note "the Windows program under wine"
unset QT_QPA_PLATFORM # the Windows Qt has its own platform only
QUILLMARSH_DUMP_LAYOUT=$(windows_path "$DUMP_DIR")
make_wine_prefix
(cd "$WORK_DIR" && exec "$wine" "$WIN_APP/quillmarsh.exe") >"$STATE_DIR/app.log" 2>&1 &
APP_PID=$!
wait_first_run 60
check_design_size
choose_bitmap_folder
texture_to_bitmap button view
cmp -s "$WORK_DIR/bmp/$TEXTURE.BMP" "$STATE_DIR/linux.BMP" ||
    fail "bmp/$TEXTURE.BMP differs from the Linux program's: $(cmp "$WORK_DIR/bmp/$TEXTURE.BMP" "$STATE_DIR/linux.BMP" | head -n 1)"
note "bmp/$TEXTURE.BMP is byte for byte the Linux program's"
bitmap_back_to_texture
list_follows_disk
copy_bitmap_to_clipboard
preview
resize_and_back
cp "$STATE_DIR/back.png" "$WIN_BIN/../e2e-windows-main-window.png"
click_check_box_twice
press_exit
[[ -f $WIN_APP/$SETTINGS ]] || fail "$SETTINGS was not written beside the program"
[[ $(grep -c $'\r$' "$WIN_APP/$SETTINGS") == 11 && $(wc -l <"$WIN_APP/$SETTINGS") == 11 ]] ||
    fail "$SETTINGS is not 11 CR LF lines"
cmp -s "$WIN_APP/$SETTINGS" "$STATE_DIR/linux.ini" ||
    fail "$SETTINGS differs from the Linux program's: $(diff <(od -c "$STATE_DIR/linux.ini") <(od -c "$WIN_APP/$SETTINGS") | head -n 6)"
note "$SETTINGS is byte for byte the Linux program's"
note "passed"

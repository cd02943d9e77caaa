#!/usr/bin/env bash
# End-to-end check of drag and drop with real X input, under openbox on its
# own Xvfb. A small peer program plays the other side: a file manager's drag
# (offering copy, move and link, preferring move) or a paint program taking a
# drop. With the mouse held down by xdotool:
#   - two textures dragged onto the bitmap list become bitmaps there, pixel
#     for pixel, and stay where they were (the peer's drag ends as a copy);
#   - a folder dragged onto the texture pane's folder list opens there;
#   - a PNG with a few colours the palette lacks dragged onto the texture
#     list becomes a texture by colour, with a "Warning!" on the moved pixels;
#   - a bitmap dragged out of the bitmap list reaches the peer as its
#     file:// URI, copied, never moved;
#   - a bitmap dragged onto the texture pane becomes its texture again; one
#     dragged within its own list does nothing;
#   - a double-click on a bitmap with no editor chosen asks for one (the
#     dialog is answered by typing), then opens the bitmap in it; the next
#     double-click opens the editor at once, and while it runs a drop is
#     refused (the peer's drag ends with no action); a double-click on a
#     texture starts nothing.
# Usage: drag_and_drop.sh <build/bin folder> <dnd_peer program>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

[[ $# -eq 2 && -x $2 ]] || { echo "usage: $0 <build/bin folder> <dnd_peer program>" >&2; exit 2; }
PEER=$2
e2e_init "$1"
sample_folders
temp_dir SRC_DIR   # where the dragged files come from
temp_dir NEW_TEX   # the folder dropped on the texture pane
temp_dir MARKS
temp_dir DUMP_DIR
export QUILLMARSH_DUMP_LAYOUT=$DUMP_DIR
cp "$SAMPLES/tail.xaf" "$SAMPLES/wing_top.xaf" "$SAMPLES/registration.xaf" "$SRC_DIR/"
readonly PEER_X=800 PEER_Y=300
PEER_PIDS=()

stop_peers() {
    local pid
    for pid in "${PEER_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    cleanup
}
trap stop_peers EXIT

# The editor: says when it starts, stays open until the test lets it end (at
# most 30 s), as one does while the user paints, and records what it was
# asked to open, one file per run.
EDITOR=$STATE_DIR/record-editor
cat >"$EDITOR" <<EOF
#!/bin/sh
n=\$(ls "$MARKS" | grep -c '^started')
echo started >"$MARKS/started\$n"
i=0
while [ ! -e "$MARKS/release\$n" ] && [ \$i -lt 300 ]; do sleep 0.1; i=\$((i + 1)); done
# Renamed into place: a waiting test never reads it half written.
printf '%s\n' "\$@" >"$MARKS/.run\$n" && mv "$MARKS/.run\$n" "$MARKS/run\$n"
EOF
chmod +x "$EDITOR"

# ---------------------------------------------------------------- helpers

# "x y" on the screen of a main-window control, or of a row of a list.
main_point() { control_point "$MAIN_ID" MainApp "$@"; }

# Presses at one point, moves there in small steps as a hand does, and
# releases: the drag source needs motion to start, the target to take it.
drag() { # from-x from-y to-x to-y
    local steps=12 i
    xdo mousemove "$1" "$2"
    sleep 0.2
    xdo mousedown 1
    sleep 0.2
    for i in $(seq "$steps"); do
        xdo mousemove $(($1 + ($3 - $1) * i / steps)) $(($2 + ($4 - $2) * i / steps))
        sleep 0.05
    done
    # A few moves over the target, so that it has answered before the release.
    for i in 1 2 3; do
        xdo mousemove $(($3 + i)) "$4"
        sleep 0.1
    done
    xdo mouseup 1
    sleep 0.3
}

# Starts the peer, moves its window away from the main one and waits for it
# to be shown; sets PEER_ID and PEER_LOG.
start_peer() { # title log arguments...
    local title=$1
    PEER_LOG=$2
    shift 2
    "$PEER" "$@" >"$PEER_LOG" 2>&1 &
    PEER_PIDS+=($!)
    PEER_ID=$(timeout 10 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1) ||
        fail "the peer window '$title' did not appear"
    xdo windowmove --sync "$PEER_ID" "$PEER_X" "$PEER_Y" || true
    sleep 0.3
}

peer_centre() {
    local x y w h
    read -r x y w h <<<"$(geometry_of "$PEER_ID")"
    echo $((x + w / 2)) $((y + h / 2))
}

stop_peer() {
    kill "${PEER_PIDS[-1]}" 2>/dev/null || true
    wait "${PEER_PIDS[-1]}" 2>/dev/null || true
    unset 'PEER_PIDS[-1]'
}

wait_line() { # file line what
    for _ in $(seq 50); do
        grep -qxF -- "$2" "$1" 2>/dev/null && return
        sleep "$POLL"
    done
    fail "$3: expected '$2', got: $(tr '\n' ';' <"$1")"
}

checksums() { (cd "$1" && md5sum -- * 2>/dev/null | LC_ALL=C sort); }

# ---------------------------------------------------------------- steps

textures_in() {
    local before
    before=$(checksums "$SRC_DIR")
    start_peer "dnd source" "$STATE_DIR/source1.log" source "$SRC_DIR/tail.xaf" "$SRC_DIR/wing_top.xaf"
    # shellcheck disable=SC2046
    drag $(peer_centre) $(main_point File2)
    wait_line "$STATE_DIR/source1.log" "ended: copy" "the textures' drag"
    stop_peer
    local name
    for name in tail.xaf wing_top.xaf; do
        wait_for_file "$BMP_DIR/$name.BMP" "textures dropped on the bitmap list"
        for _ in $(seq 20); do
            [[ $(stat -c %s "$BMP_DIR/$name.BMP") == 66614 ]] && break
            sleep "$POLL"
        done
        cmp -s -i 1078:0 "$BMP_DIR/$name.BMP" "$SAMPLES/$name" || fail "$name.BMP: pixels differ from $name"
    done
    [[ $(checksums "$SRC_DIR") == "$before" ]] || fail "the dragged textures changed"
    [[ -z $(other_windows) ]] || fail "a window opened on the textures' drop: $(other_windows | tr '\n' ';')"
    note "two textures dropped on File2 became bitmaps; the sources are untouched"
}

folder_in() {
    start_peer "dnd source" "$STATE_DIR/source2.log" source "$NEW_TEX"
    # shellcheck disable=SC2046
    drag $(peer_centre) $(main_point Dir1)
    wait_line "$STATE_DIR/source2.log" "ended: copy" "the folder's drag"
    stop_peer
    note "a folder dropped on Dir1 (checked by where the next drop converts to)"
}

png_in() {
    # A sample texture painted in the palette's colours, with a 16 x 16 patch
    # of a colour the palette lacks.
    "$PY" - "$SAMPLES/tail.xaf" "$APP_DIR/pal.bin" "$SRC_DIR/paint.png" <<'EOF' >"$STATE_DIR/png.txt"
import sys
from PIL import Image
texture, palette, out = sys.argv[1:]
pixels = open(texture, "rb").read()
pal = open(palette, "rb").read()
colours = [(pal[4 * i + 2], pal[4 * i + 1], pal[4 * i]) for i in range(256)]
odd = next(c for c in ((r, 77, 201) for r in range(256)) if c not in colours)
image = Image.new("RGB", (256, 256))
# Texture row 0 is the picture's bottom row.
image.putdata([odd if x < 16 and y < 16 else colours[pixels[(255 - y) * 256 + x]]
               for y in range(256) for x in range(256)])
image.save(out)
print(*odd)
EOF
    local before
    before=$(checksums "$SRC_DIR")
    start_peer "dnd source" "$STATE_DIR/source3.log" source "$SRC_DIR/paint.png"
    # shellcheck disable=SC2046
    drag $(peer_centre) $(main_point File1)
    wait_line "$STATE_DIR/source3.log" "ended: copy" "the PNG's drag"
    stop_peer
    wait_window "Warning!"
    note "the moved pixels are told in a Warning! box"
    xdo windowfocus --sync "$WINDOW_ID" || true
    xdo key Return
    wait_only_main
    wait_for_file "$NEW_TEX/paint.png" "a PNG dropped on the texture list (in the folder dropped before)"
    local result
    result=$("$PY" - "$NEW_TEX/paint.png" "$APP_DIR/pal.bin" "$SRC_DIR/paint.png" <<'EOF'
import sys
from PIL import Image
texture, palette, picture = sys.argv[1:]
pixels = open(texture, "rb").read()
pal = open(palette, "rb").read()
colours = [(pal[4 * i + 2], pal[4 * i + 1], pal[4 * i]) for i in range(256)]
image = Image.open(picture).convert("RGB")
if len(pixels) != 65536:
    print(f"the texture holds {len(pixels)} bytes")
    sys.exit()
wrong = sum(1 for y in range(256) for x in range(256)
            if not (x < 16 and y < 16) and colours[pixels[(255 - y) * 256 + x]] != image.getpixel((x, y)))
print("ok" if wrong == 0 else f"{wrong} pixels of palette colours took another colour")
EOF
)
    [[ $result == ok ]] || fail "paint.png as a texture: $result"
    [[ $(checksums "$SRC_DIR") == "$before" ]] || fail "the dragged PNG changed"
    note "a PNG dropped on File1 became a texture by colour in the folder dropped on Dir1"
}

bitmap_out() {
    start_peer "dnd target" "$STATE_DIR/target.log" target
    local before
    before=$(checksums "$BMP_DIR")
    # shellcheck disable=SC2046
    drag $(main_point File2 0) $(peer_centre)
    wait_line "$STATE_DIR/target.log" "dropped: 1 as copy" "a bitmap dragged out"
    local expected
    expected=$("$PY" -c 'import pathlib, sys; print(pathlib.Path(sys.argv[1]).as_uri())' "$BMP_DIR/tail.xaf.BMP")
    grep -qxF "uri: $expected" "$STATE_DIR/target.log" || fail "the peer got $(tr '\n' ';' <"$STATE_DIR/target.log"), expected $expected"
    stop_peer
    # The quick view of the click that began the drag is all that showed.
    [[ -z $(other_windows) ]] || fail "a window opened on the drag out: $(other_windows | tr '\n' ';')"
    [[ $(checksums "$BMP_DIR") == "$before" ]] || fail "the bitmaps folder changed on the drag out"
    note "a bitmap dragged out of File2 reached the peer as $expected"
}

between_panes() {
    local before
    before=$(checksums "$BMP_DIR")
    # Within its own list: nothing.
    # shellcheck disable=SC2046
    drag $(main_point File2 1) $(main_point File2 6)
    sleep 1
    [[ -z $(other_windows) ]] || fail "a drag within File2 opened a window: $(other_windows | tr '\n' ';')"
    [[ ! -e $NEW_TEX/wing_top.xaf ]] || fail "a drag within File2 converted"
    # To the texture pane: converted back.
    # shellcheck disable=SC2046
    drag $(main_point File2 1) $(main_point File1 3)
    wait_for_file "$NEW_TEX/wing_top.xaf" "a bitmap dragged from File2 onto File1"
    for _ in $(seq 20); do
        cmp -s "$NEW_TEX/wing_top.xaf" "$SAMPLES/wing_top.xaf" && break
        sleep "$POLL"
    done
    cmp -s "$NEW_TEX/wing_top.xaf" "$SAMPLES/wing_top.xaf" || fail "wing_top.xaf differs from the sample"
    [[ $(checksums "$BMP_DIR") == "$before" ]] || fail "the bitmaps folder changed"
    note "a bitmap dragged from File2 to File1 became its texture again"
}

double_clicks() {
    # shellcheck disable=SC2046
    set -- $(main_point File2 1)
    xdo mousemove "$1" "$2" click --repeat 2 --delay 80 1
    wait_window "Pick BMP Tool executable"
    xdo windowfocus --sync "$WINDOW_ID" || true
    xdo type --delay 20 "$EDITOR"
    xdo key Return
    for _ in $(seq 30); do
        [[ -e $MARKS/started0 ]] && break
        # A completion list may take the first Return.
        [[ -n $(window_titled "Pick BMP Tool executable" "$(visible_windows)") ]] && xdo key Return
        sleep 0.3
    done
    wait_for_file "$MARKS/started0" "the editor chosen in Setup did not start"
    : >"$MARKS/release0"
    wait_for_file "$MARKS/run0" "the editor did not end"
    [[ $(cat "$MARKS/run0") == "$BMP_DIR/wing_top.xaf.BMP" ]] || fail "the editor was given '$(cat "$MARKS/run0")'"
    note "a double-click with no editor asked for one, then opened the bitmap in it"

    # shellcheck disable=SC2046
    set -- $(main_point File2 0)
    xdo mousemove "$1" "$2" click --repeat 2 --delay 80 1
    wait_for_file "$MARKS/started1" "a second double-click did not start the editor"
    [[ -z $(other_windows) ]] || fail "a window opened on the second double-click: $(other_windows | tr '\n' ';')"
    note "the next double-click started the editor at once"

    # While the editor holds the window, a drop is refused.
    start_peer "dnd source" "$STATE_DIR/source4.log" source "$SRC_DIR/registration.xaf"
    # shellcheck disable=SC2046
    drag $(peer_centre) $(main_point File2)
    wait_line "$STATE_DIR/source4.log" "ended: none" "a drag while the editor runs"
    stop_peer
    : >"$MARKS/release1"
    wait_for_file "$MARKS/run1" "the editor did not end"
    [[ $(cat "$MARKS/run1") == "$BMP_DIR/tail.xaf.BMP" ]] || fail "the editor was given '$(cat "$MARKS/run1")'"
    sleep 1
    [[ ! -e $BMP_DIR/registration.xaf.BMP ]] || fail "a texture dropped while the editor ran was converted"
    [[ -z $(other_windows) ]] || fail "a window is open after the editor: $(other_windows | tr '\n' ';')"
    note "a drop while the editor ran was refused, and nothing came of it afterwards"
}

# A double-click on a texture does nothing special.
texture_double_click() {
    # shellcheck disable=SC2046
    set -- $(main_point File1 0)
    xdo mousemove "$1" "$2" click --repeat 2 --delay 80 1
    sleep 1
    [[ ! -e $MARKS/started2 ]] || fail "a double-click on a texture started the editor"
    note "a double-click on a texture started nothing"
}

check_settings() {
    local lines
    mapfile -t lines < <(tr -d '\r' <"$APP_DIR/$SETTINGS")
    [[ ${lines[0]} == "$(windows_path "$NEW_TEX")" ]] || fail "$SETTINGS line 1 is '${lines[0]}', not the dropped folder"
    [[ ${lines[3]} == "$(windows_path "$EDITOR")" ]] || fail "$SETTINGS line 4 is '${lines[3]}', not the editor"
}

# ---------------------------------------------------------------- main

start_xvfb
start_wm
start_app "$TEX_DIR"
wait_managed_main_window
xdo windowmove --sync "$MAIN_ID" 20 40 || true
sleep 0.5
textures_in
folder_in
png_in
bitmap_out
between_panes
double_clicks
texture_double_click
press_exit
check_settings
note "passed"

#!/usr/bin/env bash
# End-to-end check of resizing both windows under a real window manager
# (openbox) on its own Xvfb, the way a user does it: a double click on the
# title bar maximises and restores, the window manager's minimise and
# activation minimise and restore, Alt + right drag drags the frame, and a
# size request sets an exact size. After each way back to the start size, a
# screenshot of the window must equal the one taken at the start, pixel for
# pixel; maximised and at twice the start size no control may leave the
# window or overlap another. The program writes its controls' geometry after
# each layout into QUILLMARSH_DUMP_LAYOUT/<window>.txt.
# The screenshots stay in <build>/e2e-resize/.
# Usage: resize.sh <build/bin folder>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly SCREEN_W=1600 SCREEN_H=1200 # room for twice the start size and a frame
readonly PREVIEW_TITLE="Preview Aircraft Textures"
readonly PARK_X=$((SCREEN_W - 1)) PARK_Y=$((SCREEN_H - 1)) # the pointer rests off every window

e2e_init "$@"
SHOTS=$(cd "$BIN/.." && pwd -P)/e2e-resize
rm -rf "$SHOTS"
mkdir -p "$SHOTS"
sample_folders
temp_dir DUMP_DIR
export QUILLMARSH_DUMP_LAYOUT=$DUMP_DIR

# The client size the program last laid the window out at: "W H".
laid_out_size() { sed -n 's/^client //p' "$DUMP_DIR/$1.txt" 2>/dev/null || true; }

wait_laid_out() { # window size-test what
    local size=
    for _ in $(seq 50); do
        require_app_running
        size=$(laid_out_size "$1")
        if [[ -n $size ]] && $2 $size; then
            sleep 0.3 # let the last paint land
            note "$3: $1 laid out at ${size/ /x}"
            return
        fi
        sleep "$POLL"
    done
    fail "$3: $1 laid out at '${size/ /x}'"
}
is_size() { [[ $1 == "$WANT_W" && $2 == "$WANT_H" ]]; }
is_larger() { ((($1 > WANT_W && $2 >= WANT_H) || ($1 >= WANT_W && $2 > WANT_H))); }

park_pointer() { xdo mousemove "$PARK_X" "$PARK_Y"; }

shoot() { # window-id file
    park_pointer
    xdo windowactivate --sync "$1" >/dev/null 2>&1 || true
    sleep 0.4
    timeout 5 /usr/bin/import -window "$1" "$2" || fail "no screenshot of $1"
}

# Alt + right button drag from near the bottom-right corner, by dx, dy and back.
drag_frame() { # id dx dy
    local x y w h sx sy
    read -r x y w h <<<"$(geometry_of "$1")"
    sx=$((x + w - 20)) sy=$((y + h - 20))
    xdo mousemove "$sx" "$sy"
    xdo keydown alt
    xdo mousedown 3
    for step in 1 2 3 4; do
        xdo mousemove $((sx + $2 * step / 4)) $((sy + $3 * step / 4))
        sleep 0.1
    done
    wait_laid_out "$WINDOW" is_larger "dragged out"
    for step in 3 2 1 0; do
        xdo mousemove $((sx + $2 * step / 4)) $((sy + $3 * step / 4))
        sleep 0.1
    done
    xdo mouseup 3
    xdo keyup alt
}

# Every way of changing the size, each ending at the start size.
exercise() { # window-id dump-name label
    local id=$1 start_w start_h
    WINDOW=$2
    read -r _ _ start_w start_h <<<"$(geometry_of "$id")"
    WANT_W=$start_w WANT_H=$start_h
    wait_laid_out "$WINDOW" is_size "$3 start"
    check_layout "$WINDOW" "$3 at the start"
    cp "$DUMP_DIR/$WINDOW.txt" "$STATE_DIR/$WINDOW-start.txt"
    shoot "$id" "$SHOTS/$3-start.png"

    double_click_title "$id"
    wait_laid_out "$WINDOW" is_larger "$3 maximised"
    check_layout "$WINDOW" "$3 maximised"
    shoot "$id" "$SHOTS/$3-maximised.png"
    double_click_title "$id"
    wait_laid_out "$WINDOW" is_size "$3 restored"
    shoot "$id" "$SHOTS/$3-restored.png"
    same_picture "$SHOTS/$3-start.png" "$SHOTS/$3-restored.png" "$3 maximised and restored"

    xdo windowminimize --sync "$id" || fail "$3 could not be minimised"
    sleep 0.3
    xdo windowactivate --sync "$id" || fail "$3 could not be restored"
    wait_laid_out "$WINDOW" is_size "$3 restored from minimised"
    shoot "$id" "$SHOTS/$3-unminimised.png"
    same_picture "$SHOTS/$3-start.png" "$SHOTS/$3-unminimised.png" "$3 minimised and restored"

    drag_frame "$id" 300 200
    wait_laid_out "$WINDOW" is_size "$3 dragged back"
    shoot "$id" "$SHOTS/$3-dragged.png"
    same_picture "$SHOTS/$3-start.png" "$SHOTS/$3-dragged.png" "$3 frame dragged out and back"

    xdo windowsize "$id" $((2 * start_w)) $((2 * start_h))
    WANT_W=$((2 * start_w)) WANT_H=$((2 * start_h))
    wait_laid_out "$WINDOW" is_size "$3 twice the size"
    check_layout "$WINDOW" "$3 at twice the size" "$STATE_DIR/$WINDOW-start.txt" 2
    shoot "$id" "$SHOTS/$3-double.png"
    xdo windowsize "$id" 1 1 # the window keeps its start size at least
    WANT_W=$start_w WANT_H=$start_h
    wait_laid_out "$WINDOW" is_size "$3 made as small as it goes"
    shoot "$id" "$SHOTS/$3-smallest.png"
    same_picture "$SHOTS/$3-start.png" "$SHOTS/$3-smallest.png" "$3 doubled, then made as small as it goes"
}

# ---------------------------------------------------------------- main

start_xvfb "${SCREEN_W}x$SCREEN_H"
start_wm
start_app "$TEX_DIR"
wait_managed_main_window
exercise "$MAIN_ID" MainApp main

park_pointer
xdo windowactivate --sync "$MAIN_ID" >/dev/null 2>&1 || true
xdo key alt+p
PREVIEW_ID=
for _ in $(seq 50); do
    require_app_running
    preview=$(window_titled "$PREVIEW_TITLE" "$(visible_windows)")
    [[ -n $preview ]] && { PREVIEW_ID=$(field "$preview" 1); break; }
    sleep "$POLL"
done
[[ -n $PREVIEW_ID ]] || fail "Alt+P did not open the preview"
note "preview window $preview"
# A movement over its surface draws the textures.
read -r px py pw ph <<<"$(geometry_of "$PREVIEW_ID")"
xdo mousemove $((px + 100)) $((py + 400))
xdo mousemove $((px + 120)) $((py + 415))
sleep 0.5
exercise "$PREVIEW_ID" frmPreview preview

press_exit
note "passed; screenshots in $SHOTS"

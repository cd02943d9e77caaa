#!/usr/bin/env bash
# End-to-end check, under a real window manager (openbox) on its own Xvfb,
# that the preview opens at one place and one size every time, however the
# user left it: View Plane is clicked with the mouse, and between openings the
# window is moved, resized, maximised, and closed with Back to Converter or
# through its frame (Alt+F4). Each opening must show the same frame geometry,
# the frame wholly on the screen (title bar included), and a 640 x 550 client
# area. The program writes its controls' geometry after each layout into
# QUILLMARSH_DUMP_LAYOUT/<window>.txt; the buttons are clicked from there.
# Usage: preview_place.sh <build/bin folder>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly SCREEN_W=1280 SCREEN_H=1024
readonly PREVIEW_TITLE="Preview Aircraft Textures"
readonly PREVIEW_CLIENT="640 550"

e2e_init "$@"
sample_folders
temp_dir DUMP_DIR
export QUILLMARSH_DUMP_LAYOUT=$DUMP_DIR

# "x y width height" of a window's frame, from the client's place and the
# frame's extents as the window manager announces them.
frame_of() {
    local x y w h extents left right top bottom
    read -r x y w h <<<"$(geometry_of "$1")"
    extents=$(timeout 5 xprop -id "$1" _NET_FRAME_EXTENTS) || fail "no frame extents for window $1"
    [[ $extents == *=* ]] || fail "window $1 has no frame: $extents"
    IFS=', ' read -r left right top bottom <<<"${extents#*= }"
    echo $((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))
}

# The window's frame once it has stopped changing; a window manager may place
# a new window in more than one step.
settled_frame_of() {
    local before now=
    for _ in $(seq 30); do
        before=$now
        sleep 0.2
        now=$(frame_of "$1")
        [[ $now == "$before" ]] && { echo "$now"; return; }
    done
    fail "the frame of window $1 keeps changing: $before, then $now"
}

# Clicks the middle of a control of a window, from the layout the program
# wrote for the window's current client size.
click_control() { # window-id dump-name control
    # shellcheck disable=SC2046
    xdo mousemove $(control_point "$@") click 1
}

preview_line() { window_titled "$PREVIEW_TITLE" "$(visible_windows)"; }

FIRST_FRAME=
open_preview() { # what
    click_control "$MAIN_ID" MainApp btnView
    local preview=
    for _ in $(seq 50); do
        require_app_running
        preview=$(preview_line)
        [[ -n $preview ]] && break
        sleep "$POLL"
    done
    [[ -n $preview ]] || fail "$1: View Plane did not open the preview"
    PREVIEW_ID=$(field "$preview" 1)
    local frame client fx fy fw fh
    frame=$(settled_frame_of "$PREVIEW_ID")
    client=$(geometry_of "$PREVIEW_ID" | cut -d' ' -f3-)
    read -r fx fy fw fh <<<"$frame"
    note "$1: frame $frame, client ${client/ /x}"
    [[ $client == "$PREVIEW_CLIENT" ]] || fail "$1: the client area is ${client/ /x}, not ${PREVIEW_CLIENT/ /x}"
    ((fx >= 0 && fy >= 0 && fx + fw <= SCREEN_W && fy + fh <= SCREEN_H)) ||
        fail "$1: the frame $frame is not wholly on the ${SCREEN_W}x$SCREEN_H screen"
    FIRST_FRAME=${FIRST_FRAME:-$frame}
    [[ $frame == "$FIRST_FRAME" ]] || fail "$1: the frame is $frame, the first opening's was $FIRST_FRAME"
}

wait_preview_closed() { # what
    for _ in $(seq 50); do
        require_app_running
        [[ -z $(preview_line) ]] && { note "$1: closed"; return; }
        sleep "$POLL"
    done
    fail "$1: the preview is still open"
}

close_with_button() { # what
    click_control "$PREVIEW_ID" frmPreview btnRoger
    wait_preview_closed "$1"
}

close_through_frame() { # what
    xdo windowactivate --sync "$PREVIEW_ID" || fail "$1: could not activate the preview"
    xdo key alt+F4
    wait_preview_closed "$1"
}

# Runs a change of the open preview given as a command, and waits until the
# window manager has changed the frame.
change() { # what command...
    local what=$1 before
    shift
    before=$(frame_of "$PREVIEW_ID")
    "$@"
    for _ in $(seq 50); do
        [[ $(frame_of "$PREVIEW_ID") != "$before" ]] && { note "$what: frame $(frame_of "$PREVIEW_ID")"; return; }
        sleep "$POLL"
    done
    fail "$what: the frame stayed at $before"
}

# Alt + left drag by dx, dy: the window manager moves the frame.
drag_by() { # dx dy
    local x y w h
    read -r x y w h <<<"$(geometry_of "$PREVIEW_ID")"
    xdo mousemove $((x + w / 2)) $((y + h / 2))
    xdo keydown alt
    xdo mousedown 1
    for step in 1 2 3 4; do
        xdo mousemove $((x + w / 2 + $1 * step / 4)) $((y + h / 2 + $2 * step / 4))
        sleep 0.1
    done
    xdo mouseup 1
    xdo keyup alt
}

# ---------------------------------------------------------------- main

start_xvfb "${SCREEN_W}x$SCREEN_H"
start_wm
start_app "$TEX_DIR"
wait_managed_main_window

open_preview "first opening"
close_with_button "untouched, Back to Converter"

open_preview "second opening"
change moved drag_by 150 100
change resized xdo windowsize "$PREVIEW_ID" 900 700
close_with_button "moved and resized, Back to Converter"

open_preview "third opening"
change maximised double_click_title "$PREVIEW_ID"
close_through_frame "maximised, closed through the frame"

open_preview "fourth opening"
change moved drag_by 200 120
close_through_frame "moved, closed through the frame"

open_preview "fifth opening"
close_with_button "untouched again, Back to Converter"

press_exit
note "passed"

#!/usr/bin/env bash
# The preview window as the user waits for it, against the least Qt program
# that does the same (quillmarsh_preview_floor), both under a private Xvfb
# with twelve random textures and real input from xdotool. Each round starts
# each program afresh, in turns, and times two waits of its first opening:
# from the click on View Plane until the preview window's first paint, and
# from the first mouse movement over its surface until the twelve drawn boxes
# are painted. The clock starts just before xdotool is run; the end is the
# moment the program itself notes (QUILLMARSH_DUMP_LAYOUT/frmPreview.times,
# the same clock). Writes JSON lines (bench/lib.sh); a program that fails,
# or draws before the mouse moves, ends it.
#
#   [QUICK=1] [ROUNDS=N] bench/preview_bench.sh [BIN_FOLDER [DATA_FILE]]
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib.sh"
# shellcheck source=bench/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
require Xvfb=xvfb xdotool=xdotool xwininfo=x11-utils

bench_begin preview "$@"
FILES=12
require_tools "$BIN/quillmarsh" "$BIN/quillmarsh_preview_floor"
temp_dir APP_DIR
temp_dir STATE_DIR
temp_dir XDG_DIR
temp_dir HOME_DIR
temp_dir DATA_DIR
# In memory: the layout dumps the program writes as it opens the window are
# synced to the disk, which no user waits for.
DUMP_DIR=$WORK/dump
mkdir "$DUMP_DIR"
chmod 0700 "$XDG_DIR"
cp "$BIN/quillmarsh" "$BIN/pal.bin" "$APP_DIR/"
make_data textures "$DATA_DIR/textures" "$FILES"
mkdir "$DATA_DIR/bitmaps"
printf '%s\r\n' "$(windows_path "$DATA_DIR/textures")" "$(windows_path "$DATA_DIR/bitmaps")" 1 "" >"$APP_DIR/$SETTINGS"
# The file list's order, which the floor draws in too.
textures=("$DATA_DIR"/textures/*.xaf)
start_xvfb >&2
export QUILLMARSH_DUMP_LAYOUT=$DUMP_DIR XDG_RUNTIME_DIR=$XDG_DIR DBUS_SESSION_BUS_ADDRESS=disabled: QT_QPA_PLATFORM=xcb

declare -A main_title=([preview]=Quillmarsh [floor]="Quillmarsh floor")
declare -A preview_title=([preview]="Preview Aircraft Textures" [floor]="Preview floor")

start_program() { # label
    rm -f "$DUMP_DIR"/*
    if [[ $1 == preview ]]; then
        start_app "$DATA_DIR" # quillmarsh from APP_DIR; sets APP_PID
    else
        "$BIN/quillmarsh_preview_floor" "$BIN/pal.bin" "${textures[@]}" >"$STATE_DIR/app.log" 2>&1 &
        APP_PID=$!
    fi
}

# The id of the program's visible window of exactly this title, waited for.
window_of() { # title
    local id
    for _ in $(seq 300); do
        require_app_running
        for id in $(xdotool search --all --onlyvisible --pid "$APP_PID" --name "^$1\$" 2>/dev/null || true); do
            [[ $(xdotool getwindowname "$id" 2>/dev/null) == "$1" ]] && { echo "$id"; return; }
        done
        sleep 0.02
    done
    fail "no window titled $1"
}

# The screen point at the middle of a control, or at x y of the client area,
# from the layout the program wrote for the window's current size.
point_in() { # window-id dump-name control | window-id dump-name - x y
    local x y line=
    read -r x y _ <<<"$(geometry_of "$1")"
    if [[ $3 == - ]]; then
        echo $((x + $4)) $((y + $5))
        return
    fi
    for _ in $(seq 100); do
        line=$(grep "^$3 " "$DUMP_DIR/$2.txt" 2>/dev/null || true)
        [[ -n $line ]] && break
        sleep 0.02
    done
    [[ -n $line ]] || fail "$3 of $2 is not laid out"
    local _name cx cy cw ch
    read -r _name cx cy cw ch <<<"$line"
    echo $((x + cx + cw / 2)) $((y + cy + ch / 2))
}

# Microseconds from $1 (an $EPOCHREALTIME) to the moment the program notes
# as $2, waited for.
until_moment() { # start what
    local what when
    for _ in $(seq 500); do
        require_app_running
        while read -r what when; do
            [[ $what == "$2" ]] && { awk -v s="$1" -v e="$when" 'BEGIN { printf "%.6f", e / 1e6 - s }'; return; }
        done <"$DUMP_DIR/frmPreview.times" 2>/dev/null || true
        sleep 0.01
    done
    fail "the program noted no $2"
}

noted() { grep -q "^$1 " "$DUMP_DIR/frmPreview.times" 2>/dev/null; }

stop_program() { # label
    if [[ $1 == preview ]]; then
        press_exit >&2
    else
        kill "$APP_PID"
        wait "$APP_PID" 2>/dev/null || true
        APP_PID=
    fi
}

# One start of the program: the two waits of its first opening, appended to
# opened[label] and drawn[label].
declare -A opened=() drawn=()
measure() { # label
    local label=$1 main preview start x y
    start_program "$label"
    main=$(window_of "${main_title[$label]}")
    MAIN_ID=$main
    read -r x y <<<"$(point_in "$main" MainApp btnView)"
    xdotool mousemove "$x" "$y"
    sleep 0.3 # the button's hover look is painted before the clock starts
    start=$EPOCHREALTIME
    xdotool click 1
    opened[$label]+="${opened[$label]:+, }$(until_moment "$start" first-paint)"

    preview=$(window_of "${preview_title[$label]}")
    sleep 0.3 # whatever the opening paints after its first paint
    noted boxes-drawn && fail "$label drew its boxes before the mouse moved over it"
    # Between the bottom row of boxes (480 pixels down) and the button.
    read -r x y <<<"$(point_in "$preview" frmPreview - 8 490)"
    start=$EPOCHREALTIME
    xdotool mousemove "$x" "$y"
    drawn[$label]+="${drawn[$label]:+, }$(until_moment "$start" boxes-drawn)"
    stop_program "$label"
}

log "$ROUNDS rounds"
measure preview # untimed: the first start of each pays for caches the rest find warm
measure floor
opened=() drawn=()
for ((round = 0; round < ROUNDS; round++)); do
    if ((round % 2)); then order=(floor preview); else order=(preview floor); fi
    for label in "${order[@]}"; do measure "$label"; done
done
for case in opened drawn; do
    declare -n seconds=$case
    name=$([[ $case == opened ]] && echo "click on View Plane to first paint" || echo "mouse move to twelve boxes drawn")
    emit "{\"type\": \"times\", \"bench\": \"$BENCH_NAME\", \"case\": \"$name\", \"files\": $FILES, \"seconds\": {\"preview\": [${seconds[preview]}], \"floor\": [${seconds[floor]}]}}"
    unset -n seconds
done
bench_end

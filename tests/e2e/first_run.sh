#!/usr/bin/env bash
# End-to-end check of the window program under its own Xvfb:
#   first run  - the About splash shows before the main window, then goes;
#                Exit (Alt+E) writes plovrid.ini beside the program;
#   second run - with plovrid.ini present there is no splash.
# Usage: first_run.sh <build/bin folder>
set -euo pipefail

readonly SPLASH_SIZE=476x176
readonly MAIN_SIZE=640x480
readonly MAIN_TITLE=Quillmarsh
readonly SETTINGS=plovrid.ini
readonly POLL=0.1

if [[ $# -ne 1 || ! -x $1/quillmarsh ]]; then
    echo "usage: $0 <folder holding quillmarsh and pal.bin>" >&2
    exit 2
fi
BIN=$(cd "$1" && pwd -P)
SAMPLES=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../samples" && pwd -P)

APP_DIR=$(mktemp -d)
WORK_DIR=$(cd "$(mktemp -d)" && pwd -P) # the program sees the resolved path
STATE_DIR=$(mktemp -d) # Xvfb's display file, screenshots, logs
XDG_DIR=$(mktemp -d)
chmod 0700 "$XDG_DIR"
XVFB_PID=
APP_PID=

cleanup() {
    local pid
    for pid in $APP_PID $XVFB_PID; do
        kill "$pid" 2>/dev/null || true
    done
    # Give Xvfb a moment to remove its lock file.
    if [[ -n $XVFB_PID ]]; then
        for _ in $(seq 20); do
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
    fi
    rm -rf "$APP_DIR" "$WORK_DIR" "$STATE_DIR" "$XDG_DIR"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [[ -s $STATE_DIR/app.log ]]; then
        echo "--- program output ---" >&2
        tail -n 20 "$STATE_DIR/app.log" >&2
    fi
    exit 1
}

note() { echo "-- $*"; }

# X clients must never hang the test.
xdo() { timeout 5 xdotool "$@"; }

# ---------------------------------------------------------------- set-up

prepare_folders() {
    # The program keeps its settings beside itself, so it runs from a copy.
    cp "$BIN/quillmarsh" "$BIN/pal.bin" "$APP_DIR/"
    cp "$SAMPLES"/*.xaf "$WORK_DIR/"
}

start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 3>"$STATE_DIR/display" 2>"$STATE_DIR/xvfb.log" &
    XVFB_PID=$!
    local number=
    for _ in $(seq 100); do
        # read fails until the whole line, newline included, is there.
        if read -r number <"$STATE_DIR/display" 2>/dev/null && [[ $number =~ ^[0-9]+$ ]]; then
            export DISPLAY=:$number
            note "Xvfb on $DISPLAY"
            return
        fi
        kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb ended: $(cat "$STATE_DIR/xvfb.log")"
        sleep "$POLL"
    done
    fail "Xvfb did not report its display"
}

start_app() {
    export XDG_RUNTIME_DIR=$XDG_DIR DBUS_SESSION_BUS_ADDRESS=disabled: QT_QPA_PLATFORM=xcb
    (cd "$WORK_DIR" && exec "$APP_DIR/quillmarsh") >"$STATE_DIR/app.log" 2>&1 &
    APP_PID=$!
}

# A zombie still answers kill -0, so look at the process state as well.
app_running() {
    [[ -n $APP_PID ]] || return 1
    local state
    state=$(awk '{print $3}' "/proc/$APP_PID/stat" 2>/dev/null) || return 1
    [[ -n $state && $state != Z ]]
}

require_app_running() {
    app_running || fail "the program ended unexpectedly"
}

# ---------------------------------------------------------------- windows

# One line per visible window of the program: "id WxH X Y name".
# Windows may vanish between the calls; those are skipped.
visible_windows() {
    local id geometry name
    for id in $(xdo search --onlyvisible --class quillmarsh 2>/dev/null || true); do
        geometry=$(xdo getwindowgeometry --shell "$id" 2>/dev/null) || continue
        name=$(xdo getwindowname "$id" 2>/dev/null) || continue
        local X Y WIDTH HEIGHT
        X=$(sed -n 's/^X=//p' <<<"$geometry")
        Y=$(sed -n 's/^Y=//p' <<<"$geometry")
        WIDTH=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
        HEIGHT=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
        echo "$id ${WIDTH}x$HEIGHT $X $Y $name"
    done
}

# xdotool's --name matching ignores case, and Qt gives a window without a
# title the application name ("quillmarsh") as _NET_WM_NAME. So the main
# window is told by its exact, case-sensitive title, the splash by its size
# and by not carrying that title.
main_window_in() {
    local id size x y name
    while read -r id size x y name; do
        [[ $name == "$MAIN_TITLE" ]] && { echo "$id $size $x $y $name"; return; }
    done <<<"$1"
    return 0
}
splash_in() {
    local id size x y name
    while read -r id size x y name; do
        [[ $size == "$SPLASH_SIZE" && $name != "$MAIN_TITLE" ]] && { echo "$id $size $x $y $name"; return; }
    done <<<"$1"
    return 0
}

field() { cut -d' ' -f"$2" <<<"$1"; }

# The ICCCM title of a window, as the program set it.
wm_name() {
    timeout 5 xprop -id "$1" WM_NAME | sed -n 's/^WM_NAME([A-Z_0-9]*) = //p' | sed 's/^"\(.*\)"$/\1/'
}

# ---------------------------------------------------------------- pictures

shoot_root() { timeout 5 /usr/bin/import -window root "$1"; }

# Share of clearly blue pixels in a rectangle of a picture, in percent.
blue_percent() { # file width height x y
    /usr/bin/python3 - "$@" <<'EOF'
import sys
from PIL import Image
path, w, h, x, y = sys.argv[1], *map(int, sys.argv[2:])
area = Image.open(path).convert("RGB").crop((x, y, x + w, y + h))
pixels = list(area.getdata())
blue = sum(1 for r, g, b in pixels if b > r + 40 and b > g + 10)
print(100 * blue // len(pixels))
EOF
}

# "WxH colours" of a picture.
picture_facts() {
    /usr/bin/python3 - "$1" <<'EOF'
import sys
from PIL import Image
image = Image.open(sys.argv[1]).convert("RGB")
colours = image.getcolors(maxcolors=1 << 24)
print(f"{image.width}x{image.height} {len(colours)}")
EOF
}

# ---------------------------------------------------------------- steps

# Polls until the first visible window of the program appears; prints it.
wait_first_window() {
    local windows
    for _ in $(seq 100); do
        require_app_running
        windows=$(visible_windows)
        if [[ -n $windows ]]; then
            echo "$windows"
            return
        fi
        sleep "$POLL"
    done
    fail "no window of the program appeared"
}

check_splash_first() {
    local windows splash
    windows=$(wait_first_window)
    note "first windows: $(tr '\n' ';' <<<"$windows")"
    [[ -z $(main_window_in "$windows") ]] || fail "main window shown before the splash: $windows"
    splash=$(splash_in "$windows")
    [[ -n $splash ]] || fail "the first window is not a $SPLASH_SIZE splash: $windows"
    SPLASH_ID=$(field "$splash" 1)
    SPLASH_X=$(field "$splash" 3)
    SPLASH_Y=$(field "$splash" 4)
    local title
    title=$(wm_name "$SPLASH_ID")
    [[ -z $title ]] || fail "splash has the title '$title', expected none"
}

# The splash may be mapped before it is painted, so allow a few tries
# while it is still on screen.
check_splash_pixels() {
    local shot=$STATE_DIR/splash.png percent=0
    for _ in $(seq 15); do
        shoot_root "$shot"
        percent=$(blue_percent "$shot" "${SPLASH_SIZE%x*}" "${SPLASH_SIZE#*x}" "$SPLASH_X" "$SPLASH_Y")
        ((percent >= 50)) && { note "splash is ${percent}% blue"; return; }
        [[ -n $(splash_in "$(visible_windows)") ]] || break
        sleep "$POLL"
    done
    fail "splash area is only ${percent}% blue, expected the sky artwork"
}

# Polls until the main window is visible; sets MAIN_ID.
# With no_splash, fails as soon as a splash shows up.
wait_main_window() { # [no_splash]
    local windows main
    for _ in $(seq 100); do
        require_app_running
        windows=$(visible_windows)
        if [[ ${1:-} == no_splash && -n $(splash_in "$windows") ]]; then
            fail "a splash appeared although $SETTINGS exists: $windows"
        fi
        main=$(main_window_in "$windows")
        if [[ -n $main ]]; then
            [[ -z $(splash_in "$windows") ]] || fail "splash still shown beside the main window: $windows"
            [[ $(field "$main" 2) == "$MAIN_SIZE" ]] || fail "main window is $(field "$main" 2), expected $MAIN_SIZE"
            [[ $(field "$main" 3),$(field "$main" 4) == 0,0 ]] || fail "main window at $(field "$main" 3),$(field "$main" 4), expected 0,0"
            MAIN_ID=$(field "$main" 1)
            MAIN_X=$(field "$main" 3)
            MAIN_Y=$(field "$main" 4)
            note "main window $main"
            return
        fi
        sleep "$POLL"
    done
    fail "the main window did not appear"
}

check_splash_centred() {
    local dx dy
    dx=$((SPLASH_X + ${SPLASH_SIZE%x*} / 2 - (MAIN_X + ${MAIN_SIZE%x*} / 2)))
    dy=$((SPLASH_Y + ${SPLASH_SIZE#*x} / 2 - (MAIN_Y + ${MAIN_SIZE#*x} / 2)))
    ((dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1)) ||
        fail "splash at $SPLASH_X,$SPLASH_Y is not centred over the main window (off by $dx,$dy)"
}

# Keeps watching for a while after the main window came: no splash may follow.
check_no_late_splash() {
    for _ in $(seq 15); do
        require_app_running
        [[ -z $(splash_in "$(visible_windows)") ]] || fail "a splash appeared although $SETTINGS exists"
        sleep "$POLL"
    done
}

# A window mapped but not yet painted is a single colour; wait for widgets.
save_main_screenshot() {
    local target=$BIN/../e2e-main-window.png facts=
    for _ in $(seq 20); do
        timeout 5 /usr/bin/import -window "$MAIN_ID" "$STATE_DIR/main.png"
        facts=$(picture_facts "$STATE_DIR/main.png")
        if [[ ${facts% *} == "$MAIN_SIZE" ]] && ((${facts#* } >= 16)); then
            cp "$STATE_DIR/main.png" "$target"
            note "screenshot saved as $(cd "$BIN/.." && pwd -P)/e2e-main-window.png"
            return
        fi
        sleep "$POLL"
    done
    fail "main window screenshot is '$facts', expected $MAIN_SIZE with widgets"
}

press_exit() {
    xdo windowfocus --sync "$MAIN_ID" || fail "could not focus the main window"
    xdo key alt+e
    for _ in $(seq 50); do
        app_running || break
        sleep "$POLL"
    done
    app_running && fail "the program is still running after Alt+E"
    local status=0
    wait "$APP_PID" || status=$?
    APP_PID=
    ((status == 0)) || fail "the program ended with status $status"
}

check_settings_file() {
    local file=$APP_DIR/$SETTINGS
    [[ -f $file ]] || fail "$SETTINGS was not written beside the program"
    [[ ! -e $WORK_DIR/$SETTINGS ]] || fail "$SETTINGS was also written to the working folder"

    local newlines returns
    newlines=$(tr -cd '\n' <"$file" | wc -c)
    returns=$(tr -cd '\r' <"$file" | wc -c)
    ((newlines == 11)) || fail "$SETTINGS has $newlines lines, expected 11"
    ((returns == 11)) || fail "$SETTINGS has $returns CRs for 11 lines"
    [[ $(tail -c 2 "$file" | od -An -tx1 | tr -d ' ') == 0d0a ]] || fail "$SETTINGS does not end with CR LF"
    [[ $(grep -c $'\r$' "$file") -eq 11 ]] || fail "not every line of $SETTINGS ends with CR LF"

    local lines
    mapfile -t lines < <(tr -d '\r' <"$file")
    local expected="Z:${WORK_DIR//\//\\}"
    [[ ${lines[0]} == "$expected" ]] || fail "line 1 is '${lines[0]}', expected '$expected'"
    [[ ${lines[1]} == "$expected" ]] || fail "line 2 is '${lines[1]}', expected '$expected'"
    [[ ${lines[2]} == 1 ]] || fail "line 3 is '${lines[2]}', expected '1'"
    [[ -z ${lines[3]} ]] || fail "line 4 is '${lines[3]}', expected it empty"
    local n
    for n in 4 5 6 7 8 9 10; do
        ((${#lines[n]} == 50)) || fail "line $((n + 1)) has ${#lines[n]} characters, expected 50"
    done
}

# ---------------------------------------------------------------- main

prepare_folders
start_xvfb

note "first run"
start_app
check_splash_first
check_splash_pixels
wait_main_window
check_splash_centred
save_main_screenshot
press_exit
check_settings_file
cp "$APP_DIR/$SETTINGS" "$STATE_DIR/first.ini"

note "second run"
start_app
wait_main_window no_splash
check_no_late_splash
press_exit
check_settings_file
cmp -s "$STATE_DIR/first.ini" "$APP_DIR/$SETTINGS" || fail "second run changed $SETTINGS"

note "passed"

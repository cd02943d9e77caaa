#!/usr/bin/env bash
# End-to-end check of the window program under its own Xvfb:
#   first run  - the About splash shows before the main window, then goes;
#                Exit (Alt+E) writes plovrid.ini beside the program;
#   second run - with plovrid.ini present there is no splash.
# Usage: first_run.sh <build/bin folder>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"
temp_dir WORK_DIR
cp "$SAMPLES"/*.xaf "$WORK_DIR/"

# The ICCCM title of a window, as the program set it.
wm_name() {
    timeout 5 xprop -id "$1" WM_NAME | sed -n 's/^WM_NAME([A-Z_0-9]*) = //p' | sed 's/^"\(.*\)"$/\1/'
}

# Share of clearly blue pixels in a rectangle of a picture, in percent.
blue_percent() { # file width height x y
    "$PY" - "$@" <<'PYEOF'
import sys
from PIL import Image
path, w, h, x, y = sys.argv[1], *map(int, sys.argv[2:])
area = Image.open(path).convert("RGB").crop((x, y, x + w, y + h))
pixels = list(area.getdata())
blue = sum(1 for r, g, b in pixels if b > r + 40 and b > g + 10)
print(100 * blue // len(pixels))
PYEOF
}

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

# Kept for people to look at.
save_main_screenshot() {
    shoot_main_painted "$STATE_DIR/main.png"
    cp "$STATE_DIR/main.png" "$BIN/../e2e-main-window.png"
    note "screenshot saved as $(cd "$BIN/.." && pwd -P)/e2e-main-window.png"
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
    local expected
    expected=$(windows_path "$WORK_DIR")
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

start_xvfb

note "first run"
start_app "$WORK_DIR"
check_splash_first
check_splash_pixels
wait_main_window
check_splash_centred
save_main_screenshot
press_exit
check_settings_file
cp "$APP_DIR/$SETTINGS" "$STATE_DIR/first.ini"

note "second run"
start_app "$WORK_DIR"
wait_main_window no_splash
check_no_late_splash
press_exit
check_settings_file
cmp -s "$STATE_DIR/first.ini" "$APP_DIR/$SETTINGS" || fail "second run changed $SETTINGS"

note "passed"

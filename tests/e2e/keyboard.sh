#!/usr/bin/env bash
# End-to-end check of using the window with the keyboard alone, typed as
# real X key presses:
#   - the first run's splash closes on Escape, and an about box opened at once
#     outlives the splash's timer;
#   - the About box (Alt+A) closes on Enter, on the keypad's Enter and on
#     Escape, and takes the keys without being clicked first;
#   - in the texture list, which has the focus when the window comes up, the
#     first Down selects the first texture: Convert to BMP (Alt+B) then
#     writes that texture's bitmap and no other.
# Usage: keyboard.sh <build/bin folder>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"
require xwininfo=x11-utils
temp_dir WORK_DIR
cp "$SAMPLES"/*.xaf "$WORK_DIR/"
mapfile -t TEXTURES < <(cd "$SAMPLES" && ls -- *.xaf | LC_ALL=C sort -f)


now_ms() { date +%s%3N; }

# Polls until a splash-sized window is shown or, with "gone", until none is;
# fails after $2 polls.
wait_about() { # shown|gone polls what
    local polls=$2
    for _ in $(seq "$polls"); do
        require_app_running
        if [[ -n $(splash_in "$(visible_windows)") ]]; then
            [[ $1 == shown ]] && return
        else
            [[ $1 == gone ]] && return
        fi
        sleep "$POLL"
    done
    fail "$3"
}

# Mapped and viewable, in one quick X call.
viewable() { # window
    timeout 5 xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# The window gives the splash the keyboard itself: Escape is typed as soon as
# the splash shows, without focusing anything first. How soon it goes depends
# on the machine's load, so it is only reported; the about box opened next
# shows that the splash's timer no longer closes anything.
close_splash_with_escape() {
    local splash= size
    for _ in $(seq 500); do
        require_app_running
        splash=$(xdo search --onlyvisible --class quillmarsh 2>/dev/null | head -n 1 || true)
        [[ -n $splash ]] && break
        sleep 0.02
    done
    [[ -n $splash ]] || fail "no window appeared on the first run"
    SPLASH_SEEN_MS=$(now_ms)
    size=$(timeout 5 xwininfo -id "$splash" 2>/dev/null | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
    [[ $size == "$SPLASH_SIZE" ]] || fail "the first window is $size, not the $SPLASH_SIZE splash"
    xdo key Escape
    while viewable "$splash"; do
        require_app_running
        (($(now_ms) - SPLASH_SEEN_MS < 10000)) || fail "the splash is still shown 10 s after Escape"
        sleep 0.02
    done
    note "Escape typed as the splash showed; it went $(($(now_ms) - SPLASH_SEEN_MS)) ms later"
}

# An about box opened at once stays open past the splash timer's second tick.
about_outlives_the_splash_timer() {
    xdo windowfocus --sync "$MAIN_ID" || fail "could not focus the main window"
    xdo key alt+a
    wait_about shown 50 "Alt+A did not open the About box"
    local left=$((SPLASH_SEEN_MS + 2500 - $(now_ms)))
    ((left > 0)) && sleep "$((left / 1000)).$(printf '%03d' $((left % 1000)))"
    [[ -n $(splash_in "$(visible_windows)") ]] || fail "the splash's timer closed the About box"
    xdo key Escape
    wait_about gone 20 "the About box stayed open after Escape"
    note "the About box outlived the splash timer; Escape closed it"
}

# With the focus in the texture list and nothing selected, Down then Alt+B.
first_down_selects_first_texture() {
    local wanted=${TEXTURES[0]}.BMP written=
    xdo windowfocus --sync "$MAIN_ID" || fail "could not focus the main window"
    xdo key Down
    sleep 0.3
    xdo key alt+b
    for _ in $(seq 50); do
        require_app_running
        written=$(cd "$WORK_DIR" && ls -- *.BMP 2>/dev/null || true)
        [[ -n $written ]] && break
        sleep "$POLL"
    done
    [[ -n $written ]] || fail "Down then Alt+B wrote no bitmap: the texture list had no selection"
    sleep 0.5 # anything else would have been written by now
    written=$(cd "$WORK_DIR" && ls -- *.BMP | tr '\n' ' ')
    [[ $written == "$wanted " ]] || fail "Down then Alt+B wrote [$written], expected [$wanted]"
    note "the first Down selected ${TEXTURES[0]}"
}

about_closes_on() { # key
    xdo windowfocus --sync "$MAIN_ID" || fail "could not focus the main window"
    xdo key alt+a
    wait_about shown 50 "Alt+A did not open the About box"
    sleep 0.3 # shown and taking keys
    xdo key "$1"
    wait_about gone 20 "the About box stayed open after $1"
    wait_main_window
    note "$1 closed the About box"
}

# ---------------------------------------------------------------- main

start_xvfb
start_app "$WORK_DIR"
close_splash_with_escape
wait_main_window
about_outlives_the_splash_timer
first_down_selects_first_texture
about_closes_on Return
about_closes_on KP_Enter
about_closes_on Escape
press_exit
note "passed"

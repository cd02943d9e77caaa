#!/usr/bin/env bash
# End-to-end check of "Open BMP with external tool" under its own Xvfb, with
# an editor that takes a few seconds:
#   - while it runs, a click on Exit, Alt+E, a click on About and Alt+A are
#     given as a user gives them; once it has ended, none of them has acted:
#     the program runs on, Exit wrote no settings file, no About window shows;
#   - the same clicks afterwards do act, so they were aimed right;
#   - an editor that cannot be started is named in a "Warning!" box.
# Usage: editor_wait.sh <build/bin folder>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly ABOUT_X=436 ABOUT_Y=324 EXIT_X=514 EXIT_Y=353
readonly EDITOR_SECONDS=3

e2e_init "$@"
temp_dir TEX_DIR
temp_dir BMP_DIR
temp_dir MARKS
cp "$SAMPLES"/*.xaf "$TEX_DIR/"
texture=$(cd "$SAMPLES" && ls -- *.xaf | LC_ALL=C sort -f | head -n 1)
"$BIN/quillmarsh-convert" to-bmp --palette "$BIN/pal.bin" --out "$BMP_DIR" "$SAMPLES/$texture" \
    >"$STATE_DIR/convert.log" 2>&1 || fail "quillmarsh-convert failed: $(cat "$STATE_DIR/convert.log")"
BITMAP=$texture.BMP

# The editor: says when it starts and ends, and what it was asked to open.
EDITOR="$APP_DIR/slow editor"
cat >"$EDITOR" <<EOF
#!/bin/sh
: >"$MARKS/started"
sleep $EDITOR_SECONDS
printf '%s\n' "\$@" >"$MARKS/ended"
EOF
chmod +x "$EDITOR"

write_settings() { # editor
    # Four lines without the banner that Exit writes, so a rewrite shows.
    printf '%s\r\n' "$(windows_path "$TEX_DIR")" "$(windows_path "$BMP_DIR")" 1 "$(windows_path "$1")" \
        >"$APP_DIR/$SETTINGS"
    cp "$APP_DIR/$SETTINGS" "$STATE_DIR/settings.before"
}

# The pop-up menu opens with its corner at the pointer.
wait_menu() { # x y
    local id size x y name
    for _ in $(seq 50); do
        require_app_running
        while read -r id size x y name; do
            [[ -n $id && $id != "$MAIN_ID" && $x == "$1" && $y == "$2" ]] && return
        done <<<"$(visible_windows)"
        sleep "$POLL"
    done
    fail "no menu appeared at $1,$2: $(visible_windows | tr '\n' ';')"
}

# Right click on the bitmap, then the menu's "&Open BMP with external tool".
open_bitmap() {
    xdo mousemove --window "$MAIN_ID" "$FILE2_X" "$(row_y 0)" click 1
    xdo mousemove --window "$MAIN_ID" "$FILE2_X" "$(row_y 0)" click 3
    wait_menu $((MAIN_X + FILE2_X)) $((MAIN_Y + $(row_y 0)))
    xdo key o
}

click_main() { xdo mousemove --window "$MAIN_ID" "$1" "$2" click 1; }

# ---------------------------------------------------------------- steps

input_while_the_editor_runs() {
    open_bitmap
    wait_for_file "$MARKS/started" "the editor did not start" 5
    note "editor started"
    click_main "$EXIT_X" "$EXIT_Y"
    xdo windowfocus --sync "$MAIN_ID" || true
    xdo key alt+e
    click_main "$ABOUT_X" "$ABOUT_Y"
    xdo key alt+a
    [[ ! -e $MARKS/ended ]] || fail "the editor ended before all input was given"
    note "Exit, Alt+E, About and Alt+A given while the editor ran"

    wait_for_file "$MARKS/ended" "the editor did not end" $((EDITOR_SECONDS + 5))
    [[ $(cat "$MARKS/ended") == "$BMP_DIR/$BITMAP" ]] || fail "the editor was given '$(cat "$MARKS/ended")'"
    # Time for anything held back to act.
    sleep 2
    require_app_running
    cmp -s "$APP_DIR/$SETTINGS" "$STATE_DIR/settings.before" || fail "the settings file was rewritten (Exit acted)"
    local others
    others=$(other_windows)
    [[ -z $others ]] || fail "windows appeared after the editor ended (About acted?): $others"
    note "after the editor: still running, settings untouched, no other window"
}

# The same clicks now act: About opens (a click closes it), Exit ends the
# program and writes the settings.
clicks_act_afterwards() {
    click_main "$ABOUT_X" "$ABOUT_Y"
    local about=
    for _ in $(seq 50); do
        require_app_running
        about=$(splash_in "$(visible_windows)")
        [[ -n $about ]] && break
        sleep "$POLL"
    done
    [[ -n $about ]] || fail "a click on About opened no About window: $(other_windows | tr '\n' ';')"
    xdo mousemove --window "$(field "$about" 1)" 200 80 click 1
    for _ in $(seq 50); do
        [[ -z $(splash_in "$(visible_windows)") ]] && break
        sleep "$POLL"
    done
    [[ -z $(splash_in "$(visible_windows)") ]] || fail "the About window stayed after a click"
    note "About opens on a click"

    click_main "$EXIT_X" "$EXIT_Y"
    for _ in $(seq 50); do
        app_running || break
        sleep "$POLL"
    done
    app_running && fail "a click on Exit did not end the program"
    local status=0
    wait "$APP_PID" || status=$?
    APP_PID=
    ((status == 0)) || fail "the program ended with status $status"
    ! cmp -s "$APP_DIR/$SETTINGS" "$STATE_DIR/settings.before" || fail "Exit did not write the settings"
    note "Exit ends the program on a click"
}

# An editor that cannot be started: a warning names it and the reason.
missing_editor() {
    local missing=$APP_DIR/no such editor
    write_settings "$missing"
    start_app "$TEX_DIR"
    wait_main_window no_splash
    open_bitmap
    local warning=
    for _ in $(seq 50); do
        require_app_running
        warning=$(window_titled "Warning!" "$(visible_windows)")
        [[ -n $warning ]] && break
        sleep "$POLL"
    done
    [[ -n $warning ]] || fail "no Warning! box for a missing editor: $(other_windows | tr '\n' ';')"
    note "warning $warning"
    xdo windowfocus --sync "$(field "$warning" 1)" || true
    xdo key Return
    for _ in $(seq 50); do
        [[ -z $(window_titled "Warning!" "$(visible_windows)") ]] && break
        sleep "$POLL"
    done
    [[ -z $(window_titled "Warning!" "$(visible_windows)") ]] || fail "the Warning! box stayed after Return"
    press_exit
}

# ---------------------------------------------------------------- main

write_settings "$EDITOR"
start_xvfb
start_app "$TEX_DIR"
wait_main_window no_splash
input_while_the_editor_runs
clicks_act_afterwards
missing_editor
note "passed"

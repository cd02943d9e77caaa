#!/usr/bin/env bash
# The Windows program under wine on its own Xvfb: the main window appears,
# Exit (Alt+E) ends it and writes plovrid.ini beside the program, eleven CR LF
# lines starting with the folder it was started in. Run by CTest in a
# 64-bit Windows cross build; wine gets a prefix of its own, made on this
# display, so that nothing of another wine set-up is touched.
# Usage: exit.sh <folder holding quillmarsh.exe and pal.bin>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
if [[ $# -ne 1 || ! -f $1/quillmarsh.exe ]]; then
    echo "usage: $0 <folder holding quillmarsh.exe and pal.bin>" >&2
    exit 2
fi
require Xvfb=xvfb xdotool=xdotool
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver64 || echo /usr/lib/wine/wineserver64)
[[ -x $wine ]] || { echo "$0: wine64 is missing (scripts/windows_test.sh installs it)" >&2; exit 1; }

BIN=$(cd "$1" && pwd -P)
stop_wine() {
    [[ -n ${WINEPREFIX:-} ]] && "$wineserver" -k 2>/dev/null || true
    cleanup
}
trap stop_wine EXIT
temp_dir APP_DIR
temp_dir STATE_DIR
temp_dir WORK_DIR
temp_dir PREFIX_DIR
cp "$BIN/quillmarsh.exe" "$BIN/pal.bin" "$APP_DIR/"
export WINEPREFIX=$PREFIX_DIR WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

start_xvfb
started=$SECONDS
"$wine" wineboot -i >"$STATE_DIR/wineboot.log" 2>&1 || fail "wineboot failed: $(tail -n 5 "$STATE_DIR/wineboot.log")"
note "wine prefix made in $((SECONDS - started)) s"

started=$SECONDS
(cd "$WORK_DIR" && exec "$wine" "$APP_DIR/quillmarsh.exe") >"$STATE_DIR/app.log" 2>&1 &
APP_PID=$!

# Wine names the X window after the window's title.
MAIN_ID=
for _ in $(seq 600); do
    kill -0 "$APP_PID" 2>/dev/null || fail "the program ended before its main window appeared"
    MAIN_ID=$(xdo search --onlyvisible --name "^$MAIN_TITLE\$" 2>/dev/null | head -n 1 || true)
    [[ -n $MAIN_ID ]] && break
    sleep "$POLL"
done
[[ -n $MAIN_ID ]] || fail "the main window did not appear within a minute"
note "main window $MAIN_ID after $((SECONDS - started)) s"

# A first run shows the About splash for two seconds over the main window;
# keys go to the main window once it has the focus.
ended=
for _ in $(seq 30); do
    xdo windowactivate --sync "$MAIN_ID" 2>/dev/null || xdo windowfocus --sync "$MAIN_ID" 2>/dev/null || true
    xdo key alt+e
    for _ in $(seq 10); do
        kill -0 "$APP_PID" 2>/dev/null || { ended=yes; break; }
        sleep "$POLL"
    done
    [[ -n $ended ]] && break
done
[[ -n $ended ]] || fail "the program is still running after Alt+E"
status=0
wait "$APP_PID" || status=$?
APP_PID=
((status == 0)) || fail "the program ended with status $status"

file=$APP_DIR/$SETTINGS
[[ -f $file ]] || fail "$SETTINGS was not written beside the program"
[[ ! -e $WORK_DIR/$SETTINGS ]] || fail "$SETTINGS was also written to the working folder"
newlines=$(tr -cd '\n' <"$file" | wc -c)
((newlines == 11)) || fail "$SETTINGS has $newlines lines, expected 11"
[[ $(grep -c $'\r$' "$file") -eq 11 ]] || fail "not every line of $SETTINGS ends with CR LF"
mapfile -t lines < <(tr -d '\r' <"$file")
expected=$(windows_path "$WORK_DIR")
[[ ${lines[0]} == "$expected" ]] || fail "line 1 is '${lines[0]}', expected '$expected'"
[[ ${lines[1]} == "$expected" ]] || fail "line 2 is '${lines[1]}', expected '$expected'"
note "$SETTINGS written: 11 CR LF lines, both panes at $expected"

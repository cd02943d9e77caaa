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
require_wine

BIN=$(cd "$1" && pwd -P)
trap stop_wine EXIT
temp_dir APP_DIR
temp_dir STATE_DIR
temp_dir WORK_DIR
temp_dir PREFIX_DIR
cp "$BIN/quillmarsh.exe" "$BIN/pal.bin" "$APP_DIR/"
export WINEPREFIX=$PREFIX_DIR WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

start_xvfb
make_wine_prefix

wine_run_and_exit "$APP_DIR/quillmarsh.exe"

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

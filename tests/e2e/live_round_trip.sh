#!/usr/bin/env bash
# End-to-end check of "Open, converting back on each save" under its own
# Xvfb with openbox, with real mouse and keys. The editor saves the bitmap
# five times while it runs: at once in place, in place in pieces over two
# seconds, under a hidden name renamed over it, with another colour table,
# and once more straight before it ends. Checked:
#   - after each save the texture is the one painted, under its default name
#     though "Use default file names" is unticked, and the texture was
#     replaced once per save (the trash keeps one older texture per save);
#     while the pieces were written it never held anything else: no
#     half-written bitmap was converted;
#   - the colour-table question shows for the save in other colours and
#     takes Alt+C (by colour) from xdotool;
#   - the quick view shows each new texture;
#   - a click on About and Alt+A given to the main window meanwhile are
#     dropped, and the window takes input again once the editor has ended.
# Usage: live_round_trip.sh <build/bin folder>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly ABOUT_X=436 ABOUT_Y=324

e2e_init "$@"
temp_dir TEX_DIR
temp_dir BMP_DIR
temp_dir ART
temp_dir MARKS
cp "$SAMPLES"/*.xaf "$TEX_DIR/"
"$BIN/quillmarsh-convert" to-bmp --palette "$BIN/pal.bin" --out "$ART" "$SAMPLES"/*.xaf \
    >"$STATE_DIR/convert.log" 2>&1 || fail "quillmarsh-convert failed: $(cat "$STATE_DIR/convert.log")"
cp "$ART/tail.xaf.BMP" "$BMP_DIR/tail.xaf.BMP"
# wing_top with palette entries 0 and 1 swapped, and its pixels with them:
# the same picture in another colour table.
"$PY" - "$ART/wing_top.xaf.BMP" "$ART/other-colours.BMP" <<'EOF'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[54:58], data[58:62] = data[58:62], data[54:58]
data[1078:] = bytes(1 if p == 0 else 0 if p == 1 else p for p in data[1078:])
open(sys.argv[2], "wb").write(data)
EOF

# The editor: each save waits for the test's go-ahead.
EDITOR="$APP_DIR/saving editor"
cat >"$EDITOR" <<EOF
#!/bin/bash
bitmap=\$1
: >"$MARKS/started"
go() { while [ ! -e "$MARKS/go\$1" ]; do sleep 0.05; done; }
go 1; cat "$ART/fuselage_left.xaf.BMP" >"\$bitmap"; : >"$MARKS/saved1"
go 2; : >"\$bitmap"
for piece in 0 1 2 3 4; do
    dd if="$ART/fuselage_right.xaf.BMP" bs=16384 skip=\$piece count=1 status=none >>"\$bitmap"
    [ \$piece -lt 4 ] && sleep 0.5
done
: >"$MARKS/saved2"
go 3; cp "$ART/registration.xaf.BMP" "\${bitmap%/*}/.tail.part"; mv -f "\${bitmap%/*}/.tail.part" "\$bitmap"
: >"$MARKS/saved3"
go 4; cat "$ART/other-colours.BMP" >"\$bitmap"; : >"$MARKS/saved4"
go 5; cat "$ART/wing_bottom.xaf.BMP" >"\$bitmap"
: >"$MARKS/ended"
EOF
chmod +x "$EDITOR"
# "Use default file names" unticked: the saves take their default names all the same.
printf '%s\r\n' "$(windows_path "$TEX_DIR")" "$(windows_path "$BMP_DIR")" 0 "$(windows_path "$EDITOR")" \
    >"$APP_DIR/$SETTINGS"
TEXTURE=$TEX_DIR/tail.xaf
TRASH=$HOME_DIR/.local/share/Trash/files

# After save $1 (the texture expected $2): the texture is that one, the
# trash holds one older texture per save, and the quick view shows it.
check_save() { # number texture what
    for _ in $(seq 50); do
        cmp -s "$TEXTURE" "$SAMPLES/$2" && break
        require_app_running
        sleep "$POLL"
    done
    cmp -s "$TEXTURE" "$SAMPLES/$2" || fail "$3: the texture is not $2"
    local trashed
    trashed=$(find "$TRASH" -type f 2>/dev/null | wc -l)
    [[ $trashed == "$1" ]] || fail "$3: the texture was replaced $trashed times after $1 saves"
    for _ in $(seq 30); do
        [[ $(view_state "$SAMPLES/$2") == "texture "* ]] && { note "$3: texture $2, the quick view shows it, $trashed in the trash"; return; }
        sleep "$POLL"
    done
    fail "$3: the quick view does not show $2"
}

start_xvfb
start_wm
start_app "$TEX_DIR"
wait_managed_main_window
shoot_main_painted "$STATE_DIR/main.png"

# The bitmap's row, then its menu item by the access key.
xdo mousemove --window "$MAIN_ID" "$FILE2_X" "$(row_y 0)" click 1
xdo mousemove --window "$MAIN_ID" "$FILE2_X" "$(row_y 0)" click 3
for _ in $(seq 50); do
    require_app_running
    [[ -n $(other_windows) ]] && break
    sleep "$POLL"
done
[[ -n $(other_windows) ]] || fail "no menu appeared on the right click"
xdo key b
wait_for_file "$MARKS/started" "the editor did not start"
note "editor started"

# 1. In place, at once.
touch "$MARKS/go1"
wait_for_file "$MARKS/saved1" "the editor did not save"
check_save 1 fuselage_left.xaf "saved in place"

# 2. In place, in pieces over two seconds; the texture is sampled meanwhile.
touch "$MARKS/go2"
: >"$STATE_DIR/seen"
while [[ ! -e $MARKS/saved2 ]]; do
    md5sum <"$TEXTURE" >>"$STATE_DIR/seen"
    sleep 0.03
done
check_save 2 fuselage_right.xaf "saved in pieces"
allowed=$(cat "$SAMPLES/fuselage_left.xaf" | md5sum; cat "$SAMPLES/fuselage_right.xaf" | md5sum)
others=$(sort -u "$STATE_DIR/seen" | grep -vxF "$allowed" || true)
[[ -z $others ]] || fail "while the pieces were written the texture held something else: $others"
note "while the pieces were written ($(wc -l <"$STATE_DIR/seen") looks) the texture was the old or the new one"

# 3. Under a hidden name, renamed over the bitmap.
touch "$MARKS/go3"
wait_for_file "$MARKS/saved3" "the editor did not save by rename"
check_save 3 registration.xaf "saved by rename"

# The main window takes no input while the editor runs.
xdo mousemove --window "$MAIN_ID" "$ABOUT_X" "$ABOUT_Y" click 1
xdo windowfocus --sync "$MAIN_ID" || true
xdo key alt+a
sleep 0.5
[[ -z $(other_windows) ]] || fail "a window opened on input given while the editor ran: $(other_windows | tr '\n' ';')"

# 4. In other colours: asked about first; Alt+C converts by colour.
touch "$MARKS/go4"
wait_window "Warning!"
note "colour-table question $WINDOW_ID"
xdo windowactivate --sync "$WINDOW_ID" 2>/dev/null || xdo windowfocus --sync "$WINDOW_ID" || true
xdo key alt+c
check_save 4 wing_top.xaf "saved in other colours, converted by colour"
[[ -z $(other_windows) ]] || fail "a window stayed open after the question: $(other_windows | tr '\n' ';')"

# 5. Saved straight before the editor ends: converted all the same.
touch "$MARKS/go5"
wait_for_file "$MARKS/ended" "the editor did not end"
check_save 5 wing_bottom.xaf "saved as the editor ended"
sleep 1
require_app_running
[[ -z $(other_windows) ]] || fail "windows appeared after the editor ended (About acted?): $(other_windows | tr '\n' ';')"

press_exit
note "passed"

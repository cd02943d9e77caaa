#!/usr/bin/env bash
# End-to-end check, under its own Xvfb and with real input, that the window
# loses no painting and garbles none without a word, on a fresh account (no
# ~/.local/share yet):
#   - Convert to BMP over an older bitmap puts the older one in the trash,
#     whence trash-restore brings it back;
#   - a bitmap saved with another colour table is marked in the quick view,
#     and Convert to AF asks first: by colour gives the texture painted;
#   - "Convert to AF with colour remapping" keeps the texture it replaces in
#     the trash and shows its result in the quick view;
#   - when the external editor ends, the quick view shows the bitmap it saved;
#   - where the trash cannot take a file, Convert to BMP asks before
#     replacing it, and Escape stops with the file untouched;
#   - with names asked for each file, cancelling a dialog offers to stop the
#     batch, and Yes stops it.
# Usage: painting_safety.sh <build/bin folder>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

readonly SAVE_TITLE="Save Texture under the custom name"

e2e_init "$@"
require trash-restore=trash-cli
temp_dir TEX_DIR
temp_dir BMP_DIR
temp_dir MADE
cp "$SAMPLES"/*.xaf "$TEX_DIR/"
# Rows of the texture list: fuselage_left fuselage_right registration tail wing_bottom wing_top
"$BIN/quillmarsh-convert" to-bmp --palette "$BIN/pal.bin" --out "$MADE" "$SAMPLES"/*.xaf \
    >"$STATE_DIR/convert.log" 2>&1 || fail "quillmarsh-convert failed: $(cat "$STATE_DIR/convert.log")"
# Bitmap rows: registration.xaf.bmp tail.xaf.BMP wing_top.xaf.BMP
cp "$MADE/wing_bottom.xaf.BMP" "$BMP_DIR/tail.xaf.BMP" # an older painting, soon replaced
# The palette's colours in another order, as an editor may save them.
"$PY" - "$MADE" "$BMP_DIR" <<'EOF'
import random, sys
from PIL import Image
made, into = sys.argv[1:]
shuffler = random.Random(2026)
def shuffled_copy(texture, saved_as):
    order = list(range(256))
    shuffler.shuffle(order)
    Image.open(f"{made}/{texture}.xaf.BMP").remap_palette(order).save(f"{into}/{saved_as}")
shuffled_copy("wing_top", "wing_top.xaf.BMP")
shuffled_copy("registration", "registration.xaf.bmp")
EOF
# The editor saves another painting over the bitmap it was given.
EDITOR="$APP_DIR/repaint"
printf '#!/bin/sh\ncp "%s" "$1"\n' "$MADE/fuselage_left.xaf.BMP" >"$EDITOR"
chmod +x "$EDITOR"
TRASH=$HOME_DIR/.local/share/Trash

settings() { # default names: 1 or 0
    printf '%s\r\n' "$(windows_path "$TEX_DIR")" "$(windows_path "$BMP_DIR")" "$1" "$(windows_path "$EDITOR")" \
        >"$APP_DIR/$SETTINGS"
}

click() { xdo mousemove --window "$MAIN_ID" "$1" "$2" click "${3:-1}"; }
key() { xdo windowfocus --sync "$MAIN_ID" && xdo key "$1"; }

wait_menu() {
    for _ in $(seq 50); do
        require_app_running
        [[ $(visible_windows | wc -l) -ge 2 ]] && return
        sleep "$POLL"
    done
    fail "no menu appeared on the right click"
}

wait_same() { # file expected what
    for _ in $(seq 50); do
        cmp -s "$1" "$2" && { note "$3"; return; }
        sleep "$POLL"
    done
    fail "$3: $1 is not as expected"
}

wait_view() { # texture expected-state what
    local state=
    for _ in $(seq 30); do
        require_app_running
        state=$(view_state "$1")
        [[ $state == "$2" ]] && { note "$3: $state"; return; }
        sleep "$POLL"
    done
    fail "$3: the quick view is '$state', expected '$2'"
}

settings 1
start_xvfb
start_app "$TEX_DIR"
wait_main_window no_splash
shoot_main_painted "$STATE_DIR/main.png"
[[ ! -e $HOME_DIR/.local ]] || fail "the account is not a fresh one"

# 1. The older painting goes to a trash made for the fresh account.
click "$FILE1_X" "$(row_y 3)"
key alt+b
wait_same "$BMP_DIR/tail.xaf.BMP" "$MADE/tail.xaf.BMP" "tail.xaf converted over the older painting"
cmp -s "$TRASH/files/tail.xaf.BMP" "$MADE/wing_bottom.xaf.BMP" || fail "the older painting is not in the trash"
[[ $(stat -c %a "$HOME_DIR/.local/share" "$TRASH") == $'700\n700' ]] || fail "the trash is not private to the user"
mv "$BMP_DIR/tail.xaf.BMP" "$STATE_DIR/new-tail.BMP"
(cd "$BMP_DIR" && HOME=$HOME_DIR trash-restore "$BMP_DIR" <<<0 >"$STATE_DIR/restore.log" 2>&1) ||
    fail "trash-restore failed: $(cat "$STATE_DIR/restore.log")"
cmp -s "$BMP_DIR/tail.xaf.BMP" "$MADE/wing_bottom.xaf.BMP" || fail "trash-restore did not bring the painting back"
note "trash-restore brought the older painting back"
mv "$STATE_DIR/new-tail.BMP" "$BMP_DIR/tail.xaf.BMP"
# The bitmap list follows those moves within a second; the clicks below go by row.
sleep 1.5

# 2. Another colour table: marked in the quick view, asked about before converting.
click "$FILE2_X" "$(row_y 2)"
wait_view "$SAMPLES/wing_top.xaf" "texture note" "wing_top.xaf.BMP's quick view is marked"
click "$FILE2_X" "$(row_y 1)"
wait_view "$SAMPLES/tail.xaf" "texture plain" "tail.xaf.BMP's quick view is not"
head -c 65536 /dev/zero >"$TEX_DIR/wing_top.xaf"
click "$FILE2_X" "$(row_y 2)"
key alt+f
wait_window "Warning!"
# The README shows this question; take it once its text is drawn.
for _ in $(seq 20); do
    timeout 5 /usr/bin/import -window "$WINDOW_ID" "$STATE_DIR/question.png"
    (($(picture_facts "$STATE_DIR/question.png" | cut -d' ' -f2) >= 16)) && break
    sleep "$POLL"
done
cp "$STATE_DIR/question.png" "$BIN/../e2e-colour-question.png"
xdo key alt+c
wait_same "$TEX_DIR/wing_top.xaf" "$SAMPLES/wing_top.xaf" "by colour, wing_top.xaf is the texture painted"
wait_only_main

# 3. The remap item: the replaced texture kept, the result shown.
head -c 65536 /dev/zero >"$TEX_DIR/registration.xaf"
click "$FILE2_X" "$(row_y 0)"
click "$FILE2_X" "$(row_y 0)" 3
wait_menu
xdo key r
wait_same "$TEX_DIR/registration.xaf" "$SAMPLES/registration.xaf" "the remap item converted registration.xaf.bmp"
cmp -s "$TRASH/files/registration.xaf" <(head -c 65536 /dev/zero) || fail "the replaced texture is not in the trash"
wait_view "$SAMPLES/registration.xaf" "texture plain" "the quick view shows the remapped texture"

# 4. The editor's save shows when it ends.
click "$FILE2_X" "$(row_y 1)"
click "$FILE2_X" "$(row_y 1)" 3
wait_menu
xdo key o
wait_same "$BMP_DIR/tail.xaf.BMP" "$MADE/fuselage_left.xaf.BMP" "the editor saved over tail.xaf.BMP"
wait_view "$SAMPLES/fuselage_left.xaf" "texture plain" "the quick view shows what the editor saved"

# 5. No trash to be had: asked first; Escape stops with the file as it was.
rm -rf "$TRASH"
echo "not a folder" >"$TRASH"
cp "$BMP_DIR/tail.xaf.BMP" "$STATE_DIR/before.BMP"
click "$FILE1_X" "$(row_y 3)"
key alt+b
wait_window "Warning!"
xdo key Escape
wait_only_main
cmp -s "$BMP_DIR/tail.xaf.BMP" "$STATE_DIR/before.BMP" || fail "the file was replaced after Escape"
[[ -z $(ls -A "$TEX_DIR" | grep -vx -e '.*\.xaf') ]] || fail "files appeared in the working folder: $(ls -A "$TEX_DIR")"
note "without a trash, Escape kept tail.xaf.BMP"
press_exit

# 6. A name for each file: the cancel of one dialog can stop the batch.
settings 0
rm -f "$BMP_DIR"/*.xaf.BMP
start_app "$TEX_DIR"
wait_main_window no_splash
click "$FILE1_X" "$(row_y 0)"
xdo keydown shift mousemove --window "$MAIN_ID" "$FILE1_X" "$(row_y 2)" click 1 keyup shift
key alt+b
wait_window "$SAVE_TITLE"
xdo key Escape
wait_window "Converting"
xdo key alt+y
sleep 1
windows=$(visible_windows)
[[ $(wc -l <<<"$windows") == 1 ]] || fail "the batch went on after Yes: $(tr '\n' ';' <<<"$windows")"
[[ $(ls "$BMP_DIR") == "registration.xaf.bmp" ]] || fail "bitmaps were written: $(ls "$BMP_DIR")"
note "Yes stopped the batch"
press_exit
note "passed"

# shellcheck shell=bash
# Helpers shared by the end-to-end scripts: temporary folders, a private
# Xvfb, starting and ending the program, telling its windows apart and
# taking screenshots. Source after `set -euo pipefail`, then call
# e2e_init "$@".

readonly SPLASH_SIZE=476x176
readonly MAIN_SIZE=640x480
readonly MAIN_TITLE=Quillmarsh
readonly SETTINGS=plovrid.ini
readonly POLL=0.1
readonly PY=/usr/bin/python3 # the one with PIL
# The main window at its design size, in client pixels: the middle of each
# file list, its first row and a row's height, and the quick view's corner.
readonly FILE1_X=60 FILE2_X=222 ROW_TOP=12 ROW_HEIGHT=17
readonly VIEW_X=324 VIEW_Y=11 # Picture1, 256x256
# The texture list left of its names, inside the selection bar, and where
# its names end; how soon a list must show a change made on disk.
readonly FILE1_EDGE=10 FILE1_TEXT_RIGHT=120
readonly IN_TIME_MS=1000

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd -P)
# shellcheck source=../../scripts/require.sh
source "$E2E_DIR/../../scripts/require.sh"
SAMPLES=$(cd "$E2E_DIR/../../samples" && pwd -P)
TEMP_DIRS=()
XVFB_PID=
WM_PID=
APP_PID=

# Makes a folder removed on exit and sets the variable named $1 to its
# resolved path (the program sees paths without symlinks).
temp_dir() {
    local dir
    dir=$(mktemp -d)
    TEMP_DIRS+=("$dir")
    printf -v "$1" '%s' "$(cd "$dir" && pwd -P)"
}

cleanup() {
    local pid
    for pid in $APP_PID $WM_PID $XVFB_PID; do
        kill "$pid" 2>/dev/null || true
    done
    # Give Xvfb a moment to remove its lock file.
    if [[ -n $XVFB_PID ]]; then
        for _ in $(seq 20); do
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
    fi
    rm -rf "${TEMP_DIRS[@]}"
}

# Checks the arguments; sets BIN, APP_DIR (the program runs from a copy,
# as it keeps its settings beside itself), STATE_DIR (Xvfb's display file,
# screenshots, logs), XDG_DIR and HOME_DIR (the program's home: a fresh
# account's, so that its trash is the test's own).
e2e_init() {
    if [[ $# -ne 1 || ! -x $1/quillmarsh ]]; then
        echo "usage: $0 <folder holding quillmarsh and pal.bin>" >&2
        exit 2
    fi
    require Xvfb=xvfb xdotool=xdotool xprop=x11-utils /usr/bin/import=imagemagick \
        /usr/bin/convert=imagemagick xclip=xclip python3:PIL=python3-pil
    BIN=$(cd "$1" && pwd -P)
    trap cleanup EXIT
    temp_dir APP_DIR
    temp_dir STATE_DIR
    temp_dir XDG_DIR
    temp_dir HOME_DIR
    chmod 0700 "$XDG_DIR"
    cp "$BIN/quillmarsh" "$BIN/pal.bin" "$APP_DIR/"
}

# TEX_DIR holding the sample textures, BMP_DIR empty, and a settings file
# that opens the two panes there (so no splash).
sample_folders() {
    temp_dir TEX_DIR
    temp_dir BMP_DIR
    cp "$SAMPLES"/*.xaf "$TEX_DIR/"
    printf '%s\r\n' "$(windows_path "$TEX_DIR")" "$(windows_path "$BMP_DIR")" 1 "" >"$APP_DIR/$SETTINGS"
}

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

# Windows form of a folder: Z: is the root of the file tree.
windows_path() { local p=Z:$1; echo "${p//\//\\}"; }

# ---------------------------------------------------------------- processes

start_xvfb() { # [WxH of the screen]
    # -noreset: with the server resetting whenever its last client goes, a
    # short-lived xdotool could leave the program starting against a reset.
    Xvfb -displayfd 3 -noreset -screen 0 "${1:-1280x1024}x24" 3>"$STATE_DIR/display" 2>"$STATE_DIR/xvfb.log" &
    XVFB_PID=$!
    local number=
    for _ in $(seq 100); do
        # read fails until the whole line, newline included, is there.
        if read -r number 2>/dev/null <"$STATE_DIR/display" && [[ $number =~ ^[0-9]+$ ]]; then
            export DISPLAY=:$number
            note "Xvfb on $DISPLAY"
            return
        fi
        kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb ended: $(cat "$STATE_DIR/xvfb.log")"
        sleep "$POLL"
    done
    fail "Xvfb did not report its display"
}

# A window manager on the display: real frames, maximising, size hints.
start_wm() {
    require openbox=openbox
    openbox --sm-disable >"$STATE_DIR/openbox.log" 2>&1 &
    WM_PID=$!
    # openbox owns the screen once it manages the root window's properties.
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && { note "openbox on $DISPLAY"; return; }
        kill -0 "$WM_PID" 2>/dev/null || fail "openbox ended: $(cat "$STATE_DIR/openbox.log")"
        sleep "$POLL"
    done
    fail "openbox did not start"
}

start_app() { # working folder
    export XDG_RUNTIME_DIR=$XDG_DIR DBUS_SESSION_BUS_ADDRESS=disabled: QT_QPA_PLATFORM=xcb
    (cd "$1" && exec env -u XDG_DATA_HOME HOME="$HOME_DIR" "$APP_DIR/quillmarsh") >"$STATE_DIR/app.log" 2>&1 &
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
# The line of the window with exactly this title: "id size x y name".
window_titled() { # title windows
    local id size x y name
    while read -r id size x y name; do
        [[ $name == "$1" ]] && { echo "$id $size $x $y $name"; return; }
    done <<<"$2"
    return 0
}
main_window_in() { window_titled "$MAIN_TITLE" "$1"; }
splash_in() {
    local id size x y name
    while read -r id size x y name; do
        [[ $size == "$SPLASH_SIZE" && $name != "$MAIN_TITLE" ]] && { echo "$id $size $x $y $name"; return; }
    done <<<"$1"
    return 0
}

field() { cut -d' ' -f"$2" <<<"$1"; }

# Every visible window of the program but the main one, one a line.
other_windows() {
    local id size x y name
    while read -r id size x y name; do
        [[ -n $id && $id != "$MAIN_ID" ]] && echo "$id $size $x $y $name"
    done <<<"$(visible_windows)"
    return 0
}

# Waits for a window of the program with this title; sets WINDOW_ID.
wait_window() { # title
    local line
    for _ in $(seq 50); do
        require_app_running
        line=$(window_titled "$1" "$(visible_windows)")
        [[ -n $line ]] && { WINDOW_ID=$(field "$line" 1); return; }
        sleep "$POLL"
    done
    fail "no window titled '$1': $(visible_windows | tr '\n' ';')"
}

# Waits for a file to exist, as long as the program runs.
wait_for_file() { # file what [seconds]
    for _ in $(seq $((${3:-10} * 10))); do
        [[ -e $1 ]] && return
        require_app_running
        sleep "$POLL"
    done
    fail "$2: $1 did not appear within ${3:-10} s"
}

# The y of the middle of row $1 (from 0) of a file list, in client pixels.
row_y() { echo $((ROW_TOP + $1 * ROW_HEIGHT + ROW_HEIGHT / 2)); }

# The texture list as drawn: "rows=<names shown> sel=<rows of the selected
# names>". Names are found as lines of text, so that rows of any height
# count (the Windows program's are taller).
list_state() {
    local shot=$STATE_DIR/list.png
    shoot_main "$shot"
    "$PY" - "$shot" "$FILE1_EDGE" "$FILE1_TEXT_RIGHT" "$ROW_TOP" "$((ROW_TOP + 9 * ROW_HEIGHT))" <<'EOF'
import sys
from PIL import Image
shot, edge, right, top, bottom = sys.argv[1], *map(int, sys.argv[2:])
image = Image.open(shot).convert("RGB")
def inked(y):
    # A name is dark on white, or light on the selection's blue: either way
    # some pixel of it stands out from the row's left edge.
    back = image.getpixel((edge, y))
    return any(sum(abs(a - c) for a, c in zip(image.getpixel((x, y)), back)) > 150 for x in range(edge + 4, right))
lines, first = [], None
for y in range(top, bottom + 1):
    if inked(y) and y < bottom:
        first = y if first is None else first
    elif first is not None:
        if y - first >= 5:  # a focus frame's dotted edge is no name
            lines.append((first + y) // 2)
        first = None
selected = [str(n) for n, middle in enumerate(lines)
            if (lambda r, g, b: b > r + 80 and r < 120)(*image.getpixel((edge, middle)))]
print(f"rows={len(lines)} sel={','.join(selected)}")
EOF
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Polls until the texture list is drawn as the pattern $2 says. The change
# was made at $3 (ms); a picture taken more than IN_TIME_MS after it does
# not count.
wait_listed() { # what pattern since
    local state= taken
    while :; do
        require_app_running
        taken=$(now_ms)
        state=$(list_state)
        # shellcheck disable=SC2053 # $2 is a pattern
        [[ $state == $2 ]] && { note "$1: $state, shown within $((taken - $3)) ms"; return; }
        ((taken - $3 <= IN_TIME_MS)) || fail "$1: expected '$2' within $IN_TIME_MS ms, the list shows '$state'"
        sleep "$POLL"
    done
}

# Whether the quick view shows the texture $1 in the palette's colours, or
# carries a note: "texture" or "differs", then "note" or "plain".
view_state() { # texture
    local shot=$STATE_DIR/view.png
    timeout 5 /usr/bin/import -window "$MAIN_ID" "$shot"
    "$PY" - "$shot" "$APP_DIR/pal.bin" "$1" "$VIEW_X" "$VIEW_Y" <<'EOF'
import sys
from PIL import Image
shot, palette_path, texture_path, x0, y0 = sys.argv[1:]
x0, y0 = int(x0), int(y0)
view = Image.open(shot).convert("RGB").crop((x0, y0, x0 + 256, y0 + 256))
palette = open(palette_path, "rb").read()
texture = open(texture_path, "rb").read()
# Above the band a note would take: rows 0-199.
same = all(view.getpixel((x, y)) == (palette[4 * i + 2], palette[4 * i + 1], palette[4 * i])
           for y in range(0, 200, 3) for x in range(0, 256, 3) for i in [texture[(255 - y) * 256 + x]])
yellow = sum(1 for y in range(200, 256) for x in range(256)
             if (lambda p: p[0] > 200 and p[1] > 200 and p[2] < 80)(view.getpixel((x, y))))
print(("texture" if same else "differs") + " " + ("note" if yellow > 30 else "plain"))
EOF
}

# Polls until the main window is the program's only window: every box,
# menu and dialog closed.
wait_only_main() {
    for _ in $(seq 50); do
        [[ $(visible_windows | wc -l) == 1 ]] && return
        sleep "$POLL"
    done
    fail "a window is still open: $(visible_windows | tr '\n' ';')"
}

# "x y width height" of a client window, on the screen. (xdotool's position
# of a framed window is off by the frame; xwininfo's is the real one.)
geometry_of() {
    local info
    info=$(timeout 5 xwininfo -id "$1") || fail "no geometry for window $1"
    awk -F: '/Absolute upper-left X/ {x = $2} /Absolute upper-left Y/ {y = $2}
        /^ *Width/ {w = $2} /^ *Height/ {h = $2} END {print x + 0, y + 0, w + 0, h + 0}' <<<"$info"
}

# "x y" on the screen of the middle of a control, or of row $4 of a list
# (rows of 17 pixels inside its frame), from the layout file the program
# wrote for the window at its present size (QUILLMARSH_DUMP_LAYOUT).
control_point() { # window-id dump-name control [row]
    local x y w h line=
    read -r x y w h <<<"$(geometry_of "$1")"
    for _ in $(seq 50); do
        require_app_running
        if [[ $(sed -n 's/^client //p' "$DUMP_DIR/$2.txt" 2>/dev/null) == "$w $h" ]]; then
            line=$(grep "^$3 " "$DUMP_DIR/$2.txt" || true)
            [[ -n $line ]] && break
        fi
        sleep "$POLL"
    done
    [[ -n $line ]] || fail "$3 of $2 is not laid out at ${w}x$h"
    local _name cx cy cw ch
    read -r _name cx cy cw ch <<<"$line"
    if [[ -n ${4:-} ]]; then
        echo $((x + cx + cw / 3)) $((y + cy + 2 + $4 * 17 + 8))
    else
        echo $((x + cx + cw / 2)) $((y + cy + ch / 2))
    fi
}

# Polls until the main window is visible; sets MAIN_ID, MAIN_X, MAIN_Y.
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

# The same under a window manager, which places the window where it likes;
# sets MAIN_ID.
wait_managed_main_window() {
    local main=
    for _ in $(seq 100); do
        require_app_running
        main=$(main_window_in "$(visible_windows)")
        [[ -n $main ]] && { MAIN_ID=$(field "$main" 1); note "main window $main"; return; }
        sleep "$POLL"
    done
    fail "the main window did not appear"
}

# A double click on a framed window's title bar, just above its client area.
double_click_title() { # window-id
    local x y w h
    read -r x y w h <<<"$(geometry_of "$1")"
    xdo mousemove $((x + w / 2)) $((y - 8)) click --repeat 2 --delay 100 1
}

# ---------------------------------------------------------------- pictures

shoot_root() { timeout 5 /usr/bin/import -window root "$1"; }
shoot_main() { timeout 5 /usr/bin/import -window "$MAIN_ID" "$1"; }

# "WxH colours" of a picture.
picture_facts() {
    "$PY" - "$1" <<'EOF'
import sys
from PIL import Image
image = Image.open(sys.argv[1]).convert("RGB")
colours = image.getcolors(maxcolors=1 << 24)
print(f"{image.width}x{image.height} {len(colours)}")
EOF
}

# A window mapped but not yet painted is a single colour; waits for widgets
# and leaves the screenshot in $1.
shoot_main_painted() { # file
    local facts=
    for _ in $(seq 20); do
        shoot_main "$1"
        facts=$(picture_facts "$1")
        [[ ${facts% *} == "$MAIN_SIZE" ]] && ((${facts#* } >= 16)) && return
        sleep "$POLL"
    done
    fail "main window screenshot is '$facts', expected $MAIN_SIZE with widgets"
}

# ---------------------------------------------------------------- wine
# Debian's wine64 package keeps its programs out of PATH.
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver64 || echo /usr/lib/wine/wineserver64)

require_wine() {
    [[ -x $wine ]] || { echo "$0: wine64 is missing (scripts/windows_test.sh installs it)" >&2; exit 1; }
}

# The EXIT trap of a script that runs wine: the prefix's server ends with the rest.
stop_wine() {
    if [[ -n ${WINEPREFIX:-} ]]; then
        "$wineserver" -k 2>/dev/null || true
    fi
    cleanup
}

# Makes the wine prefix $WINEPREFIX on this display, with the fonts a Windows
# desktop has in C:\Windows\Fonts: Debian's wine does not look for its own
# (fonts-wine) where the package puts them, and without Tahoma, what "MS
# Shell Dlg" stands for, Qt's text falls back to the first face it finds.
make_wine_prefix() {
    local fonts=/usr/share/wine/fonts started=$SECONDS
    [[ -f $fonts/tahoma.ttf ]] || fail "no $fonts/tahoma.ttf: install fonts-wine (scripts/windows_test.sh does)"
    "$wine" wineboot -i >"$STATE_DIR/wineboot.log" 2>&1 || fail "wineboot failed: $(tail -n 5 "$STATE_DIR/wineboot.log")"
    cp "$fonts"/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    note "wine prefix made in $((SECONDS - started)) s" >&2
}

# Starts the Windows program `program` under wine from WORK_DIR, waits for its
# main window, presses Exit (Alt+E) until it ends (a first run shows the
# About splash over it for two seconds) and checks that it ended well.
# Sets MAIN_ID.
wine_run_and_exit() { # program (Windows or Linux path)
    local started=$SECONDS ended=
    (cd "$WORK_DIR" && exec "$wine" "$1") >"$STATE_DIR/app.log" 2>&1 &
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
    local status=0
    wait "$APP_PID" || status=$?
    APP_PID=
    ((status == 0)) || fail "the program ended with status $status"
}

# ---------------------------------------------------------------- layout and pictures
# No control outside the client area, none over another; with a start
# layout given, every control at `factor` times its start place, within a
# pixel. Reads the layout the program dumps into DUMP_DIR.
check_layout() { # window what [start-dump factor]
    local result
    result=$("$PY" "$E2E_DIR/layout_check.py" "$DUMP_DIR/$1.txt" "${@:3}")
    [[ $result == ok* ]] || fail "$2: $result"
    note "$2: ${result#ok, }"
}

same_picture() { # before after what
    local differ
    differ=$(/usr/bin/compare -metric AE "$1" "$2" null: 2>&1) || true
    [[ $differ == 0 ]] || fail "$3: $differ pixels differ between $(basename "$1") and $(basename "$2")"
    note "$3: $(basename "$2") equals $(basename "$1") pixel for pixel"
}

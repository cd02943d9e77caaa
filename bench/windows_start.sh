#!/usr/bin/env bash
# Start-up of quillmarsh.exe under wine, held against a window with one
# filled list (bench/windows_start/) built against the same static Qt in the
# same way: the floor any Qt Widgets program pays under wine. Rounds
# alternate the two programs on one private Xvfb, with one wine server kept
# running, after a start of each that is not counted. Two times per start,
# from just before the process starts: the window titled exactly so is
# mapped (viewable), and a screenshot of it holds at least 3 colours
# (painted; a mapped, unpainted window is one colour). quillmarsh.exe starts
# with settings that name the samples' folder and an empty bitmaps folder,
# so no splash; Alt+E ends it, Alt+F4 the list. Prints median [min-max].
#
#   [ROUNDS=N] bench/windows_start.sh [WINDOWS_BIN_FOLDER]   (default build-win64-gui/bin)
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$repo/tests/e2e/lib.sh"
require Xvfb=xvfb xdotool=xdotool /usr/bin/convert=imagemagick x86_64-w64-mingw32-g++-posix=g++-mingw-w64-x86-64-posix
ROUNDS=${ROUNDS:-10}
require_wine
BIN=$(cd "${1:-$repo/build-win64-gui/bin}" && pwd)
[[ -f $BIN/quillmarsh.exe ]] || { echo "windows_start: no $BIN/quillmarsh.exe: build it first" >&2; exit 1; }

echo "windows_start: building the minimal list program" >&2
qt_prefix=$("$repo/scripts/windows_qt.sh")
minimal_build=$repo/build-win64-minimal-list
cmake -S "$here/windows_start" -B "$minimal_build" -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$qt_prefix" >/dev/null
cmake --build "$minimal_build" -j"$(nproc)" >/dev/null
MINIMAL=$minimal_build/minimal_list.exe

trap stop_wine EXIT
temp_dir APP_DIR
temp_dir STATE_DIR
temp_dir DATA_DIR
temp_dir PREFIX_DIR
cp "$BIN/quillmarsh.exe" "$BIN/pal.bin" "$APP_DIR/"
mkdir "$DATA_DIR/textures" "$DATA_DIR/bitmaps"
cp "$SAMPLES"/*.xaf "$DATA_DIR/textures/"
printf '%s\r\n' "$(windows_path "$DATA_DIR/textures")" "$(windows_path "$DATA_DIR/bitmaps")" 1 "" >"$APP_DIR/$SETTINGS"
export WINEPREFIX=$PREFIX_DIR WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
start_xvfb >&2
make_wine_prefix
"$wineserver" -w
# One server for every start, as on a desktop where wine already runs.
"$wineserver" -p
"$wine" wineboot </dev/null >/dev/null 2>&1

elapsed() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }'; }
window_titled_exactly() { # title
    local id
    for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true); do
        [[ $(xdotool getwindowname "$id" 2>/dev/null) == "$1" ]] && { echo "$id"; return 0; }
    done
    return 1
}

# One start: sets MAPPED and PAINTED, in seconds.
start_once() { # exe title quit-keys
    local start id colours
    start=$EPOCHREALTIME
    (cd "$DATA_DIR" && exec "$wine" "$1") >"$STATE_DIR/app.log" 2>&1 &
    APP_PID=$!
    until id=$(window_titled_exactly "$2"); do
        require_app_running
        awk -v s="$(elapsed "$start")" 'BEGIN { exit !(s > 60) }' && fail "no '$2' window after 60 s"
    done
    MAPPED=$(elapsed "$start")
    until colours=$(/usr/bin/convert "x:$id" -format %k info: 2>/dev/null) && ((colours >= 3)); do
        require_app_running
        awk -v s="$(elapsed "$start")" 'BEGIN { exit !(s > 60) }' && fail "'$2' not painted after 60 s"
    done
    PAINTED=$(elapsed "$start")
    MAIN_ID=$id
    press_quit "$3"
}

press_quit() { # keys
    xdo windowfocus --sync "$MAIN_ID" || fail "could not focus $MAIN_ID"
    xdo key "$1"
    for _ in $(seq 100); do
        app_running || break
        sleep "$POLL"
    done
    app_running && fail "still running after $1"
    wait "$APP_PID" || fail "ended with an error after $1"
    APP_PID=
}

summary() { # label numbers...
    local label=$1
    shift
    printf '%s\n' "$@" | sort -g | awk -v label="$label" '{ v[NR] = $1 }
        END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf "%-34s %.2f s [%.2f-%.2f], %d starts\n", label, m, v[1], v[NR], NR }'
}

programs=("$APP_DIR/quillmarsh.exe|$MAIN_TITLE|alt+e" "$MINIMAL|Minimal list|alt+F4")
for program in "${programs[@]}"; do
    IFS='|' read -r exe title keys <<<"$program"
    start_once "$exe" "$title" "$keys" # not counted: the first start reads everything from disk
done
q_map=() q_paint=() m_map=() m_paint=()
for ((round = 1; round <= ROUNDS; round++)); do
    start_once "$APP_DIR/quillmarsh.exe" "$MAIN_TITLE" alt+e
    q_map+=("$MAPPED") q_paint+=("$PAINTED")
    start_once "$MINIMAL" "Minimal list" alt+F4
    m_map+=("$MAPPED") m_paint+=("$PAINTED")
    echo "windows_start: round $round, mapped/painted: quillmarsh.exe ${q_map[-1]}/${q_paint[-1]} s," \
        "minimal list ${m_map[-1]}/${m_paint[-1]} s" >&2
done
echo "Start to window, under wine $("$wine" --version 2>/dev/null), $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg):"
summary "quillmarsh.exe mapped" "${q_map[@]}"
summary "quillmarsh.exe painted" "${q_paint[@]}"
summary "minimal list mapped" "${m_map[@]}"
summary "minimal list painted" "${m_paint[@]}"

#!/usr/bin/env bash
# The live round trip, through the real programs: how long after an editor's
# save (the bitmap's last write) its texture is on disk, in the window's
# "Open, converting back on each save" (under a private Xvfb, the item picked
# with xdotool, the saver below as the editor) and in `quillmarsh-convert
# watch`. bench/live_saver.py saves in place and reads both files' stamps, so
# its polling adds nothing to a time. The programs take turns, a session of
# SAVES / ROUNDS saves each per round (A B, B A, ...); the last session of each
# also writes one save in pieces over two seconds, which must replace the
# texture once, whole. Prints median [min-max] in ms and writes JSON lines
# (bench/lib.sh); a texture that does not come ends it.
#
#   [QUICK=1] [ROUNDS=N] [SAVES=N] bench/live_round_trip.sh [BIN_FOLDER [DATA_FILE]]
set -euo pipefail
rounds_given=${ROUNDS:-} # bench/lib.sh has another default
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib.sh"
# shellcheck source=bench/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
require Xvfb=xvfb xdotool=xdotool openbox=openbox

ROUNDS=${rounds_given:-4}
SAVES=${SAVES:-20}
bench_begin live_round_trip "$@"
require_tools "$BIN/quillmarsh" "$BIN/quillmarsh-convert"
((SAVES % ROUNDS == 0)) || die "SAVES ($SAVES) must be a multiple of ROUNDS ($ROUNDS)"
per_round=$((SAVES / ROUNDS))
temp_dir APP_DIR
temp_dir STATE_DIR
temp_dir XDG_DIR
temp_dir HOME_DIR
chmod 0700 "$XDG_DIR"
cp "$BIN/quillmarsh" "$BIN/pal.bin" "$APP_DIR/"
# The window's folders and the watch's, apart, where the desktop's trash can
# take the textures the window replaces (not /dev/shm); the art is the
# samples as bitmaps.
temp_dir DATA
mkdir "$DATA/art" "$DATA/window-tex" "$DATA/window-bmp" "$DATA/watch-tex" "$DATA/watch-bmp"
"$BIN/quillmarsh-convert" to-bmp --palette "$BIN/pal.bin" --out "$DATA/art" "$SAMPLES"/*.xaf >/dev/null
art=()
for name in fuselage_left wing_top registration; do
    art+=("$DATA/art/$name.xaf.BMP" "$SAMPLES/$name.xaf")
done
cp "$DATA/art/tail.xaf.BMP" "$DATA/window-bmp/tail.xaf.BMP"
cp "$DATA/art/tail.xaf.BMP" "$DATA/watch-bmp/tail.xaf.BMP"
SAVER=$BENCH_DIR/live_saver.py

# The editor the window starts: the saver on the bitmap it is given.
EDITOR=$APP_DIR/saver
printf '%s\r\n' "$(windows_path "$DATA/window-tex")" "$(windows_path "$DATA/window-bmp")" 1 "$(windows_path "$EDITOR")" \
    >"$APP_DIR/$SETTINGS"
start_xvfb >&2
start_wm >&2
start_app "$DATA/window-tex"
wait_managed_main_window >&2

session=0
run_window() { # results [--pieces]
    session=$((session + 1))
    cat >"$EDITOR" <<EOF
#!/bin/sh
"$PY" "$SAVER" "\$1" "$DATA/window-tex/tail.xaf" $per_round "$1" ${2:-} ${art[*]@Q} 2>"$STATE_DIR/saver$session.err"
echo \$? >"$STATE_DIR/ended$session"
EOF
    chmod +x "$EDITOR"
    # The bitmap's row, its menu, and the item by its access key.
    xdo mousemove --window "$MAIN_ID" 222 20 click 1
    xdo mousemove --window "$MAIN_ID" 222 20 click 3
    local menu=
    for _ in $(seq 50); do
        menu=$(xdo search --onlyvisible --class quillmarsh 2>/dev/null | grep -vx "$MAIN_ID" | head -1 || true)
        [[ -n $menu ]] && break
        sleep "$POLL"
    done
    [[ -n $menu ]] || die "no menu on the right click"
    xdo key b
    for _ in $(seq 1200); do
        if [[ -s $STATE_DIR/ended$session ]]; then
            [[ $(<"$STATE_DIR/ended$session") == 0 ]] && return
            shoot_root "$STATE_DIR/failed.png"
            die "window, session $session: $(cat "$STATE_DIR/saver$session.err") $(cat "$STATE_DIR/app.log")"
        fi
        require_app_running
        sleep "$POLL"
    done
    die "the window's session $session did not end"
}

run_watch() { # results [--pieces]
    "$BIN/quillmarsh-convert" watch --palette "$BIN/pal.bin" --out "$DATA/watch-tex" "$DATA/watch-bmp" \
        >"$WORK/watch.out" 2>"$WORK/watch.err" &
    local watcher=$! caught=
    # Ready once it catches SIGINT and SIGTERM, which it does after its watches are set.
    for _ in $(seq 100); do
        caught=$(sed -n 's/^SigCgt:\s*//p' "/proc/$watcher/status" 2>/dev/null || true)
        [[ -n $caught ]] && (((0x$caught & 0x4002) == 0x4002)) && break
        sleep 0.02
    done
    sleep 0.2
    "$PY" "$SAVER" "$DATA/watch-bmp/tail.xaf.BMP" "$DATA/watch-tex/tail.xaf" $per_round "$1" ${2:-} "${art[@]}" ||
        die "watch: $(cat "$WORK/watch.err")"
    kill -INT "$watcher"
    wait "$watcher" || die "watch ended with status $? after SIGINT"
    [[ ! -s $WORK/watch.err ]] || die "watch reported: $(cat "$WORK/watch.err")"
}

log "$ROUNDS rounds of $per_round saves each"
for ((round = 0; round < ROUNDS; round++)); do
    pieces=
    ((round == ROUNDS - 1)) && pieces=--pieces
    order=(window watch)
    ((round % 2)) && order=(watch window)
    for label in "${order[@]}"; do
        "run_$label" "$STATE_DIR/$label-$round.json" $pieces
    done
done
press_exit >&2

"$PY" - "$STATE_DIR" "$ROUNDS" "$BENCH_NAME" <<'EOF' >>"$BENCH_DATA"
import json, statistics, sys
state, rounds, bench = sys.argv[1], int(sys.argv[2]), sys.argv[3]
for label in ("window", "watch"):
    runs = [json.load(open(f"{state}/{label}-{r}.json")) for r in range(rounds)]
    ms = [m for run in runs for m in run["ms"]]
    pieces = runs[-1]["pieces"]
    print(json.dumps({"type": "latency", "bench": bench, "program": label, "ms": ms, "pieces": pieces}))
    print(f"{label}: save to texture {statistics.median(ms):.0f} [{min(ms):.0f}-{max(ms):.0f}] ms over {len(ms)} saves; "
          f"a save in pieces over 2 s replaced the texture {pieces['replaced']} time(s), "
          f"{'complete' if pieces['complete'] else 'NOT complete'}", file=sys.stderr)
EOF
bench_end

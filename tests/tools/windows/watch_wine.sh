#!/usr/bin/env bash
# `quillmarsh-convert.exe watch` under wine, on ReadDirectoryChangesW: a save
# in place, one in pieces over two seconds (converted once, whole), one under
# a hidden name renamed over the bitmap; Ctrl+C (SIGINT, which wine gives the
# program as a console Ctrl+C) ends it with status 0.
#
# Usage: watch_wine.sh WINE CONVERTER_EXE SAMPLES_FOLDER
set -euo pipefail
wine=$1
converter=$2
samples=$3

work=$(mktemp -d)
watcher=
trap '[[ -n $watcher ]] && kill "$watcher" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "-- $*"; }

mkdir art paint out
cp "$samples/pal.bin" .
"$wine" "$converter" to-bmp -p pal.bin -o art "$samples"/*.xaf >/dev/null 2>&1 || fail "to-bmp failed"
cp art/tail.xaf.BMP paint/tail.xaf.BMP

"$wine" "$converter" watch -p pal.bin -o out paint >>stdout.txt 2>>stderr.txt &
watcher=$!
# Wine may take a while to start: a bitmap saved again and again until one
# of its saves comes back says the watch is up.
for _ in $(seq 120); do
    cp art/wing_top.xaf.BMP paint/probe.xaf.BMP
    sleep 0.5
    [[ -e out/probe.xaf ]] && break
    kill -0 "$watcher" 2>/dev/null || fail "watch ended: $(cat stderr.txt)"
done
[[ -e out/probe.xaf ]] || fail "watch converted nothing within a minute"
note "watching"

wait_texture() { # sample what
    for _ in $(seq 100); do
        cmp -s out/tail.xaf "$samples/$1" && { note "$2"; return; }
        sleep 0.1
    done
    fail "$2: out/tail.xaf is not $1"
}
# Lines end in CR LF on Windows.
tail_lines() { tr -d '\r' <stdout.txt | grep -cxF 'out\tail.xaf' || true; }

cat art/fuselage_left.xaf.BMP >paint/tail.xaf.BMP
wait_texture fuselage_left.xaf "saved in place"
[[ $(tail_lines) == 1 ]] || fail "saved in place: $(tail_lines) lines for out\\tail.xaf"

: >paint/tail.xaf.BMP
for piece in 0 1 2 3 4; do
    dd if=art/fuselage_right.xaf.BMP bs=16384 skip=$piece count=1 status=none >>paint/tail.xaf.BMP
    ((piece < 4)) && sleep 0.5
done
wait_texture fuselage_right.xaf "saved in pieces"
sleep 1
[[ $(tail_lines) == 2 ]] || fail "saved in pieces: converted $(($(tail_lines) - 1)) times"

cp art/registration.xaf.BMP paint/.tail.part
mv paint/.tail.part paint/tail.xaf.BMP
wait_texture registration.xaf "saved by rename"

kill -INT "$watcher"
status=0
wait "$watcher" || status=$?
watcher=
[[ $status == 0 ]] || fail "status $status after Ctrl+C"
[[ ! -s stderr.txt ]] || fail "problems reported: $(cat stderr.txt)"
note "passed"

#!/usr/bin/env bash
# `quillmarsh-convert watch` run as a user runs it: bitmaps saved in place, in
# pieces over two seconds, under a hidden name renamed over the bitmap, a new
# one, a broken one, one left incomplete; each finished save converted once,
# exactly as to-texture converts it, and nothing half-written ever converted.
# SIGINT and SIGTERM end it with status 0; usage errors give 2.
#
# Usage: watch_test.sh CONVERTER SAMPLES_FOLDER [CAN_REMAP: 1 (default) or 0]
set -euo pipefail
converter=$1
samples=$2
can_remap=${3:-1}

work=$(mktemp -d)
watcher=
trap '[[ -n $watcher ]] && kill "$watcher" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
note() { echo "-- $*"; }
expect_equal() { # what, expected, actual
    [[ "$2" == "$3" ]] || fail "$1: expected [$2], got [$3]"
}

# Bitmaps of the six sample textures, to save one over another.
mkdir art paint single out ref
"$converter" to-bmp --palette "$samples/pal.bin" --out art "$samples"/*.xaf >/dev/null
mapfile -t arts < <(ls art/*.BMP)
((${#arts[@]} >= 6)) || { echo "FAIL: too few sample bitmaps" >&2; exit 1; }
cp "${arts[0]}" paint/tail.xaf.BMP
cp "${arts[1]}" paint/wing.xaf.BMP
cp "${arts[2]}" single/given.xaf.BMP
cp "${arts[3]}" single/other.xaf.BMP

# Starts the watch with "$@"; returns once it waits for changes: it catches
# SIGINT and SIGTERM once every folder is watched, and takes what is there a
# moment later.
start_watch() {
    : >stdout.txt
    : >stderr.txt
    # Appended to, so that the test may empty them while it runs.
    "$converter" watch "$@" >>stdout.txt 2>>stderr.txt &
    watcher=$!
    for _ in $(seq 100); do
        caught=$(sed -n 's/^SigCgt:\s*//p' "/proc/$watcher/status" 2>/dev/null || true)
        [[ -n $caught ]] && (((0x$caught & 0x4002) == 0x4002)) && { sleep 0.3; return; }
        kill -0 "$watcher" 2>/dev/null || { fail "watch ended at once: $(cat stderr.txt)"; return; }
        sleep 0.05
    done
    fail "watch did not start watching"
}

stop_watch() { # signal, what
    kill "-$1" "$watcher"
    local status=0
    timeout 5 tail --pid="$watcher" -f /dev/null || fail "$2: still running 5 s after SIG$1"
    wait "$watcher" || status=$?
    watcher=
    expect_equal "$2: status after SIG$1" 0 "$status"
}

# Polls until standard output has $1 lines.
wait_lines() { # count what
    for _ in $(seq 100); do
        (($(wc -l <stdout.txt) >= $1)) && return
        sleep 0.05
    done
    fail "$2: standard output has $(wc -l <stdout.txt) lines, expected $1: $(cat stdout.txt) / $(cat stderr.txt)"
}

# What to-texture makes of the bitmap now at $1 (a copy under the same name).
expect_texture() { # bitmap texture-name options...
    local copy
    copy=ref/$(basename "$1")
    cp "$1" "ref/$(basename "$1")"
    rm -f "ref/$2"
    "$converter" to-texture "${@:3}" --palette "$samples/pal.bin" --out ref "$copy" >/dev/null 2>&1 || true
    cmp -s "ref/$2" "out/$2" || fail "out/$2 is not what to-texture makes of $1"
}

# ---------------------------------------------------------------- one run

start_watch --palette "$samples/pal.bin" -o out paint single/given.xaf.BMP
sleep 0.5
expect_equal "nothing there at the start is converted" "" "$(cat stdout.txt; ls out)"

# Saved in place, all at once.
cat "${arts[4]}" >paint/tail.xaf.BMP
wait_lines 1 "a save in place"
expect_equal "a save in place: the line" "out/tail.xaf" "$(sed -n 1p stdout.txt)"
expect_texture paint/tail.xaf.BMP tail.xaf

# Saved in place in pieces over two seconds, the file emptied first as
# editors do: converted once, whole.
: >paint/tail.xaf.BMP
for piece in 0 1 2 3 4; do
    dd if="${arts[5]}" bs=16384 skip=$piece count=1 status=none >>paint/tail.xaf.BMP
    ((piece < 4)) && sleep 0.5
done
expect_equal "pieces: the file is whole" 66614 "$(stat -c %s paint/tail.xaf.BMP)"
wait_lines 2 "a save in pieces"
sleep 0.5
expect_equal "a save in pieces: converted once" 2 "$(wc -l <stdout.txt)"
expect_texture paint/tail.xaf.BMP tail.xaf
expect_equal "pieces: nothing on standard error" "" "$(cat stderr.txt)"

# Written under a hidden name, then renamed over the bitmap.
cp "${arts[0]}" paint/.wing.xaf.BMP.part
mv paint/.wing.xaf.BMP.part paint/wing.xaf.BMP
wait_lines 3 "a save by rename"
expect_equal "a save by rename: the line" "out/wing.xaf" "$(sed -n 3p stdout.txt)"
expect_texture paint/wing.xaf.BMP wing.xaf

# A new bitmap in the folder, with a lower-case extension; a file that is no
# bitmap by its name and one in the given file's folder are left alone.
echo notes >paint/notes.txt
cat "${arts[2]}" >single/other.xaf.BMP
cp "${arts[3]}" paint/new.xaf.bmp
wait_lines 4 "a new bitmap"
expect_equal "a new bitmap: the line" "out/new.xaf" "$(sed -n 4p stdout.txt)"
expect_texture paint/new.xaf.bmp new.xaf

# The bitmap given by its name.
cat "${arts[4]}" >single/given.xaf.BMP
wait_lines 5 "the given bitmap"
expect_equal "the given bitmap: the line" "out/given.xaf" "$(sed -n 5p stdout.txt)"
expect_texture single/given.xaf.BMP given.xaf
sleep 0.5
[[ ! -e out/other.xaf && ! -e out/notes.txt ]] || fail "a file not watched was converted: $(ls out)"

# Broken: no bitmap at all. Reported once as to-texture reports it; its next
# save, a good one, is tried anew.
echo "not a bitmap" >paint/broken.xaf.BMP
for _ in $(seq 60); do [[ -s stderr.txt ]] && break; sleep 0.05; done
sleep 0.5
cp paint/broken.xaf.BMP ref/
expected=$(cd ref && "$converter" to-texture --palette "$samples/pal.bin" --out ../out broken.xaf.BMP 2>&1 >/dev/null || true)
expect_equal "a broken save: reported once, as to-texture does" "paint/${expected}" "$(cat stderr.txt)"
cat "${arts[1]}" >paint/broken.xaf.BMP
wait_lines 6 "the next save of a broken bitmap"
expect_texture paint/broken.xaf.BMP broken.xaf

# Left incomplete: its header says 66,614 bytes, the file stops at 30,000.
# Converted as it stands after a few seconds, once, with to-texture's warning.
: >stderr.txt
head -c 30000 "${arts[2]}" >paint/cut.xaf.BMP
sleep 2
expect_equal "incomplete: not converted while it may still grow" 6 "$(wc -l <stdout.txt)"
wait_lines 7 "an incomplete save"
sleep 0.5
cp paint/cut.xaf.BMP ref/
expected=$(cd ref && "$converter" to-texture --palette "$samples/pal.bin" --out ../ref cut.xaf.BMP 2>&1 >/dev/null || true)
[[ -n $expected ]] || fail "to-texture says nothing of a cut bitmap"
expect_equal "incomplete: reported once, as to-texture does" "paint/${expected}" "$(cat stderr.txt)"
expect_equal "incomplete: converted once" 7 "$(wc -l <stdout.txt)"
expect_texture paint/cut.xaf.BMP cut.xaf

stop_watch INT "Ctrl+C"
note "saves in place, in pieces, by rename, new, broken and incomplete: $(wc -l <stdout.txt) conversions"

# ---------------------------------------------------------------- --remap, SIGTERM

# A bitmap whose colour table is the palette in another order converts by
# colour; a build without an image library has no --remap to watch with.
remap=(--remap)
((can_remap)) || remap=()
/usr/bin/python3 - art/remap.xaf.BMP "${arts[0]}" <<'EOF'
import sys
data = bytearray(open(sys.argv[2], "rb").read())
table = data[54:54 + 1024]
# Entries 0 and 1 swap places, and so do the pixels that use them.
table[0:4], table[4:8] = table[4:8], table[0:4]
data[54:54 + 1024] = table
pixels = data[1078:]
data[1078:] = bytes(1 if p == 0 else 0 if p == 1 else p for p in pixels)
open(sys.argv[1], "wb").write(data)
EOF
start_watch "${remap[@]}" -p "$samples/pal.bin" --out out -- paint
cp art/remap.xaf.BMP paint/tail.xaf.BMP
wait_lines 1 "watch ${remap[*]}"
expect_texture paint/tail.xaf.BMP tail.xaf "${remap[@]}"
if ((can_remap)); then
    cmp -s out/tail.xaf "$samples/$(basename "${arts[0]}" .BMP)" || fail "--remap did not give the texture back by colour"
fi
stop_watch TERM "SIGTERM"

# ---------------------------------------------------------------- usage errors

for args in "-o out" "paint" "-o out paint no-such-folder" "-n -o out paint" "-o out -" "-0 -o out paint"; do
    status=0
    # shellcheck disable=SC2086
    "$converter" watch $args >/dev/null 2>err.txt || status=$?
    expect_equal "watch $args: status" 2 "$status"
    grep -q '^quillmarsh-convert: ' err.txt || fail "watch $args: no usage message: $(cat err.txt)"
done

((failures == 0)) || { echo "$failures failures" >&2; exit 1; }
note "passed"

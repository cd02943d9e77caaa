#!/usr/bin/env bash
# Installs the build the two ways users get it, and runs what was installed:
# `cmake --install` into a portable folder, and the Debian package unpacked
# into a scratch root. Each must find its palette in its own folder.
#
#   bash tests/package/package_test.sh BUILD_FOLDER
set -euo pipefail

build=$(cd "${1:?usage: package_test.sh BUILD_FOLDER}" && pwd)
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=../../scripts/require.sh
source "$repo/scripts/require.sh"
require cpack=cmake dpkg-deb=dpkg dpkg-shlibdeps=dpkg-dev
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Converts one sample with the installed converter, using the palette beside it.
check_converter() {
    local prefix=$1 out=$scratch/out-$2
    mkdir -p "$out"
    "$prefix/bin/quillmarsh-convert" to-bmp --out "$out" "$repo/samples/tail.xaf" >/dev/null \
        || fail "$2: the installed converter failed"
    [[ $(stat -c %s "$out/tail.xaf.BMP") == 66614 ]] || fail "$2: wrong bitmap size"
    cmp -s -i 54:0 -n 1024 "$out/tail.xaf.BMP" "$prefix/lib/quillmarsh/pal.bin" \
        || fail "$2: the bitmap's colours are not the installed palette"
    cmp -s -i 1078:0 "$out/tail.xaf.BMP" "$repo/samples/tail.xaf" || fail "$2: wrong pixels"
}

# The installed program comes up and keeps running until it is stopped.
check_program_starts() {
    local prefix=$1 status=0
    local runtime=$scratch/xdg-$2
    mkdir -m 700 "$runtime"
    (cd "$scratch" && XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=offscreen \
        timeout 3 "$prefix/bin/quillmarsh" >"$scratch/$2.log" 2>&1) || status=$?
    [[ $status == 124 ]] || { cat "$scratch/$2.log" >&2; fail "$2: the program ended with $status instead of running"; }
}

echo "portable folder: cmake --install"
cmake --install "$build" --prefix "$scratch/portable" >/dev/null
for file in lib/quillmarsh/quillmarsh lib/quillmarsh/pal.bin lib/quillmarsh/samples/tail.xaf \
    share/applications/quillmarsh.desktop share/icons/hicolor/32x32/apps/quillmarsh.png; do
    [[ -e $scratch/portable/$file ]] || fail "portable: $file is missing"
done
check_converter "$scratch/portable" portable
check_program_starts "$scratch/portable" portable
# The folder can be moved as a whole: its launchers are relative links.
mv "$scratch/portable" "$scratch/moved"
check_converter "$scratch/moved" moved

echo "Debian package: cpack, then unpacked into a scratch root"
(cd "$build" && cpack -G DEB -B "$scratch/deb" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
package=$(ls "$scratch"/deb/quillmarsh_*.deb)
[[ $(dpkg-deb --field "$package" Depends) == *libqt6widgets6* ]] || fail "the package does not depend on Qt"
dpkg-deb -x "$package" "$scratch/root"
check_converter "$scratch/root/usr" package
echo "PASS"

#!/usr/bin/env bash
# The Windows converter's --remap under wine, through the image library
# linked into it: a sample texture goes to a bitmap, Pillow saves that as a
# PNG (which only the image library reads), and --remap must bring back the
# texture byte for byte. Run by CTest in a 64-bit Windows build with Qt.
# Usage: remap.sh <folder holding quillmarsh-convert.exe and pal.bin>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
if [[ $# -ne 1 || ! -f $1/quillmarsh-convert.exe ]]; then
    echo "usage: $0 <folder holding quillmarsh-convert.exe and pal.bin>" >&2
    exit 2
fi
require python3:PIL=python3-pil
require_wine
BIN=$(cd "$1" && pwd -P)
trap cleanup EXIT
temp_dir WORK_DIR
temp_dir STATE_DIR
cd "$WORK_DIR"
mkdir bmp back
cp "$SAMPLES/tail.xaf" .

"$wine" "$BIN/quillmarsh-convert.exe" to-bmp --palette "$(windows_path "$SAMPLES/pal.bin")" --out bmp tail.xaf >/dev/null ||
    fail "to-bmp failed"
"$PY" -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])' bmp/tail.xaf.BMP tail.xaf.png
status=0
"$wine" "$BIN/quillmarsh-convert.exe" to-texture --remap --palette "$(windows_path "$SAMPLES/pal.bin")" \
    --out back tail.xaf.png >out.txt 2>err.txt || status=$?
((status == 0)) || fail "to-texture --remap ended with $status: $(cat err.txt)"
[[ ! -s err.txt ]] || fail "to-texture --remap said: $(cat err.txt)"
cmp -s back/tail.xaf tail.xaf || fail "the remapped texture differs from the one the bitmap was made from"
note "a PNG came back to its texture byte for byte through --remap"

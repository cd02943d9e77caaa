#!/usr/bin/env bash
# The committed samples are exactly what tools/make_samples.py draws: a change
# to the script without the files, or to the files without the script, fails here.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$repo/scripts/require.sh"
require /usr/bin/python3=python3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
/usr/bin/python3 "$repo/tools/make_samples.py" "$scratch" >/dev/null

status=0
drawn=$(cd "$scratch" && find . -type f | sed 's|^\./||' | sort)
committed=$(cd "$repo/samples" && find . -type f ! -name CMakeLists.txt | sed 's|^\./||' | sort)
[[ $drawn == "$committed" ]] || {
    echo "FAIL: the script draws [$(echo $drawn)] but samples/ holds [$(echo $committed)]" >&2
    status=1
}
while IFS= read -r file; do
    cmp -s "$scratch/$file" "$repo/samples/$file" || { echo "FAIL: samples/$file differs from what the script draws" >&2; status=1; }
done <<<"$drawn"
# The palette and at least one texture, each of its format's exact size.
[[ $(stat -c %s "$scratch/pal.bin" 2>/dev/null) == 1024 ]] || { echo "FAIL: the script drew no 1,024-byte pal.bin" >&2; status=1; }
textures=$(cd "$scratch" && find . -name '*af' -size 65536c | wc -l)
((textures >= 1)) || { echo "FAIL: the script drew no 65,536-byte texture" >&2; status=1; }
((status == 0)) && echo "PASS ($textures textures and pal.bin)"
exit "$status"

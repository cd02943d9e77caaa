#!/usr/bin/env bash
# The committed icons and artwork are exactly what resources/make_resources.py
# draws: a change to one without the other fails here.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Debian's Python: its zlib compressed the committed files.
/usr/bin/python3 "$repo/resources/make_resources.py" "$scratch" >/dev/null
status=0
while IFS= read -r file; do
    cmp -s "$scratch/$file" "$repo/resources/$file" || { echo "FAIL: resources/$file differs from what the script draws" >&2; status=1; }
done < <(cd "$scratch" && find . -type f | sed 's|^\./||' | sort)
[[ $(cd "$scratch" && find . -type f | wc -l) -ge 9 ]] || { echo "FAIL: the script drew too few files" >&2; status=1; }
((status == 0)) && echo "PASS"
exit "$status"

#!/usr/bin/env bash
# Every Debian package a script or test names in `require` is one that
# scripts/setup.sh installs, or for the Windows side scripts/windows_test.sh,
# which the test command runs: a fresh machine never meets the check failing.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$repo"

package_list() { # script
    sed -n '/^packages=(/,/)$/p' "$1" | sed 's/#.*//; s/^packages=(//; s/)$//' | tr -s ' \t' '\n' | grep -v '^$'
}
installed=$(package_list scripts/setup.sh; package_list scripts/windows_test.sh)
for script in scripts/setup.sh scripts/windows_test.sh; do
    [[ -n $(package_list "$script") ]] || { echo "FAIL: no package list found in $script" >&2; exit 1; }
done

status=0
# The arguments of every `require` call, continuation lines included.
while IFS= read -r entry; do
    package=${entry##*=}
    grep -qx -- "$package" <<<"$installed" || {
        echo "FAIL: $entry is required but scripts/setup.sh does not install $package" >&2
        status=1
    }
done < <(git ls-files -z -- scripts tests bench tools packaging | xargs -0 grep -l '^[[:space:]]*require ' |
    xargs sed -n '/^[[:space:]]*require /{:a;/\\$/{N;ba};p}' | sed 's/\\$//; s/^[[:space:]]*require//' |
    tr -s ' \t\n' '\n' | grep '=')

# Python modules imported by the project's scripts come from Debian packages too.
for module in PIL matplotlib numpy; do
    git grep -qE "^(import|from) $module\b|^\s+(import|from) $module\b" -- '*.py' '*.sh' || continue
    case $module in PIL) package=python3-pil ;; *) package=python3-$module ;; esac
    grep -qx -- "$package" <<<"$installed" || { echo "FAIL: $module is imported but $package is not installed" >&2; status=1; }
done
exit "$status"

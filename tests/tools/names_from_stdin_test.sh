#!/usr/bin/env bash
# The converter reads its input names from standard input where "-" stands
# among them: one per line, or NUL-separated with -0, in command-line order,
# for lists longer than any command line can hold.
#
# Usage: names_from_stdin_test.sh CONVERTER SAMPLES_FOLDER
set -euo pipefail
converter=$1
samples=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect_equal() { # what, expected, actual
    [[ "$2" == "$3" ]] || fail "$1: expected [$2], got [$3]"
}

sample=$(ls "$samples"/*.xaf | head -n 1)
mkdir tex bmp back
for name in 'a.xaf' 'b c.xaf' $'new\nline.xaf' 'd.xaf' '-'; do
    cp "$sample" "tex/$name"
done

# NUL-separated names straight from find, a name with a newline among them.
status=0
find tex -name '*.xaf' ! -name '-' -print0 | sort -z | "$converter" to-bmp -0 --out bmp - >out.txt 2>err.txt || status=$?
expect_equal "to-bmp -0 status" 0 "$status"
expect_equal "to-bmp -0 errors" "" "$(cat err.txt)"
expect_equal "to-bmp -0 outputs" 4 "$(find bmp -name '*.BMP' -printf x | wc -c)"
[[ -f $'bmp/new\nline.xaf.BMP' ]] || fail "the name holding a newline was not converted"

# One name per line, blank lines passed over, in command-line order around
# arguments; ./- is the file named "-".
status=0
printf 'bmp/b c.xaf.BMP\n\nbmp/d.xaf.BMP\n' |
    "$converter" to-texture --out back bmp/a.xaf.BMP - ./- >out.txt 2>err.txt || status=$?
expect_equal "to-texture - status" 1 "$status" # ./- is a texture, not a bitmap: refused
expect_equal "to-texture - order" "$(printf '%s\n' back/a.xaf 'back/b c.xaf' back/d.xaf)" "$(cat out.txt)"
grep -q '^\./-: ' err.txt || fail "./- was not taken as a file: $(cat err.txt)"
cmp -s "$sample" "back/b c.xaf" || fail "b c.xaf did not come back byte for byte"

# check reads names the same way; nothing on standard input is no input.
expect_equal "check -" 2 "$(printf 'tex/a.xaf\ntex/d.xaf\n' | "$converter" check - | grep -c ': accepted')"
status=0
"$converter" check - </dev/null >out.txt 2>&1 || status=$?
expect_equal "check of an empty list" "0:" "$status:$(cat out.txt)"

# NUL-separated names without -0 run together into one line: refused, not
# taken up to the first NUL and written over the file named after the last.
# Converted into the sources' own folder, where that did the damage.
before=$(cat tex/*.xaf | md5sum)
for command in to-bmp check; do
    status=0
    args=(--out tex)
    [[ $command == check ]] && args=()
    printf 'tex/a.xaf\0tex/d.xaf\0' | "$converter" "$command" "${args[@]}" - >out.txt 2>err.txt || status=$?
    expect_equal "$command of NUL-separated names without -0: status" 1 "$status"
    grep -q '^tex/a\.xaf\\0\.\.\.: .*hold NUL bytes.*: add -0' out.txt err.txt ||
        fail "$command: no refusal that says to add -0: $(cat out.txt err.txt | tr '\0' '^')"
    if grep -q 'accepted' out.txt; then fail "$command called the joined names accepted"; fi
done
expect_equal "files written from NUL-joined names" "" "$(find tex -name '*.BMP')"
expect_equal "sources after NUL-joined names" "$before" "$(cat tex/*.xaf | md5sum)"

# A list made on Windows: the CR before each LF is no part of the name.
rm -f bmp/*
status=0
printf 'tex/a.xaf\r\ntex/d.xaf\r\n' | "$converter" to-bmp --out bmp - >out.txt 2>err.txt || status=$?
expect_equal "to-bmp of a CRLF list: status" "0:" "$status:$(cat err.txt)"
expect_equal "to-bmp of a CRLF list: outputs" "a.xaf.BMP d.xaf.BMP" "$(cd bmp && echo *)"
expect_equal "check of a CRLF list" 2 "$(printf 'tex/a.xaf\r\ntex/d.xaf\r\n' | "$converter" check - | grep -c ': accepted')"

# Usage errors: standard input is read once, and -0 needs it.
for args in "to-bmp --out bmp - -" "to-bmp -0 --out bmp tex/a.xaf" "check -0 tex/a.xaf"; do
    status=0
    # shellcheck disable=SC2086 # the words are the arguments
    "$converter" $args </dev/null >/dev/null 2>&1 || status=$?
    expect_equal "usage error for '$args'" 2 "$status"
done

# More names than a command line holds: hard links with long names.
names=12000
python3 - "$sample" "$names" <<'PYEOF'
import os, sys
sample, count = sys.argv[1], int(sys.argv[2])
os.mkdir("many")
with open("list.txt", "w") as names:
    for i in range(count):
        name = f"many/{'x' * 200}{i}.xaf"
        os.link(sample, name)
        names.write(name + "\n")
PYEOF
(( $(wc -c <list.txt) > $(getconf ARG_MAX) )) || fail "the list is not longer than a command line"
status=0
"$converter" check - <list.txt >out.txt 2>err.txt || status=$?
expect_equal "check of $names names" "0 $names" "$status $(grep -c ': accepted' out.txt)"

if ((failures > 0)); then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "names from standard input: all passed"

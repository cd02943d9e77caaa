#!/usr/bin/env bash
# The converter's bash completion as the build wrote it, as bash calls it:
# the script is sourced, then its function runs with COMP_WORDS and
# COMP_CWORD set for a command line being typed, in a folder of every kind of
# file the commands read.
#
#     bash_completion_test.sh COMPLETION_SCRIPT
set -uo pipefail

script=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
mkdir paint 'my skins'
touch plane.xaf WING.XAF tail.xaf.BMP photo.png pal.bin notes.txt ./-x.xaf 'my skins/nose.xaf'

# shellcheck source=/dev/null
source "$script" || { echo "FAIL: the script does not source"; exit 1; }
[[ $(complete -p quillmarsh-convert) == *"-F _quillmarsh_convert quillmarsh-convert"* ]] ||
    { echo "FAIL: not registered for quillmarsh-convert"; exit 1; }

failures=0
# expect EXPECTED WORD... : the completions of the last WORD (the one being
# typed, '' for a new one), sorted and joined by |.
expect() {
    local expected=$1
    shift
    COMP_WORDS=(quillmarsh-convert "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _quillmarsh_convert
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | LC_ALL=C sort -u | paste -sd '|')
    if [[ $got != "$expected" ]]; then
        echo "FAIL: '${COMP_WORDS[*]}' offers '$got', not '$expected'"
        failures=$((failures + 1))
    fi
}

# Commands.
expect '--help|--version|-h|check|to-bmp|to-texture|watch' ''
expect 'to-bmp|to-texture' to-
expect 'check' ch
# Options, as each command takes them; -n and -b exclude each other.
expect '--|--backup|--no-clobber|--out|--palette' to-bmp --
expect '--|--backup|--no-clobber|--out|--palette|--remap' to-texture --
expect '--|--palette|--remap|-0|-p' check -
expect '--|--out|--palette|--remap|-o|-p' watch -
expect '--|--out|--palette|-0|-o|-p' to-bmp -b -
expect '--|--palette' to-texture --remap --no-clobber -o paint --
expect '--|--palette|--remap|-p' watch --out=paint -
expect '' to-bmp --remap=
# Files by what each command reads, case aside; folders to get to them.
expect '-x.xaf|WING.XAF|my skins|paint|plane.xaf' to-bmp ''
expect 'my skins/nose.xaf' to-bmp 'my skins/'
expect 'my skins|paint|tail.xaf.BMP' to-texture ''
expect 'my skins|paint|photo.png|tail.xaf.BMP' to-texture --remap ''
expect '-x.xaf|WING.XAF|my skins|paint|pal.bin|photo.png|plane.xaf|tail.xaf.BMP' check ''
expect 'my skins|paint|photo.png|tail.xaf.BMP' check --remap ''
expect 'my skins|paint|tail.xaf.BMP' watch -o paint ''
expect '' to-bmp no
# Option values: folders for --out, palettes for --palette, in every spelling.
expect 'my skins|paint' to-bmp -o ''
expect 'paint' to-bmp --out p
expect 'my skins|paint' to-bmp --out = ''
expect 'my skins|paint' to-bmp --out =
expect 'paint' to-bmp --out=p
expect 'my skins|paint|pal.bin' check -p ''
expect 'paint|pal.bin' check --palette = pa
# After --, a name that begins with - is a file.
expect '-x.xaf' to-bmp -o paint -- -
expect '' to-bmp -- --

if ((failures > 0)); then
    echo "$failures of the completions differ"
    exit 1
fi
echo "all completions as expected"

#!/usr/bin/env bash
# Times quillmarsh-convert against quillmarsh_plain_loop (bare POSIX calls, the
# floor) on 2,000 textures in /dev/shm, both ways, into new and over existing
# files. The converter should run at no less than 0.8 x the plain loop's speed.
# A miss is reported, not fatal; a failing tool or differing outputs are.
#
#   [RUNS=N] bench/convert_bench.sh [BIN_FOLDER]    (default: build/bin of this repository)
set -euo pipefail

readonly FILES=2000
readonly RUNS=${RUNS:-3} # more smooths out a noisy machine
readonly TARGET=0.8

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=$(cd "${1:-$repo/build/bin}" && pwd)
convert=$bin/quillmarsh-convert
plain=$bin/quillmarsh_plain_loop
for tool in "$convert" "$plain"; do
    [[ -x $tool ]] || { echo "missing $tool: build first" >&2; exit 1; }
done

work=$(mktemp -d /dev/shm/quillmarsh-convert-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

mkdir "$work/textures"
head -c $((FILES * 65536)) /dev/urandom | split -b 65536 -d -a 4 --additional-suffix=.xaf - "$work/textures/t"
head -c 1024 /dev/urandom >"$work/pal.bin"
textures=("$work"/textures/*.xaf)

# Runs one command, fails the script if it fails, and prints its wall-clock seconds.
time_once() {
    local start=$EPOCHREALTIME
    if ! "$@" >/dev/null 2>"$work/stderr"; then
        echo "failed: $*" | cut -c1-200 >&2
        head -5 "$work/stderr" >&2
        exit 1
    fi
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f", b - a }'
}

min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

# run_case NAME COMMAND FRESH: best of $RUNS for both tools, taking turns so
# that drift on the machine hits both alike. FRESH empties the output folders
# before each run. Outputs go to $work/{converter,plain}-$COMMAND.
rows=()
run_case() {
    local name=$1 command=$2 fresh=$3 run tool seconds
    local -A best=()
    local -a inputs options=()
    if [[ $command == to-bmp ]]; then
        inputs=("${textures[@]}")
        options=(--palette "$work/pal.bin")
    else
        inputs=("$work"/converter-to-bmp/*.BMP)
    fi
    for ((run = 0; run < RUNS; run++)); do
        for tool in converter plain; do
            local out=$work/$tool-$command
            [[ $fresh == yes ]] && rm -rf "$out"
            mkdir -p "$out"
            local program=$convert
            [[ $tool == plain ]] && program=$plain
            seconds=$(time_once "$program" "$command" "${options[@]}" --out "$out" "${inputs[@]}")
            best[$tool]=$(min "${best[$tool]:-}" "$seconds")
        done
    done
    rows+=("$name|${best[converter]}|${best[plain]}")
}

# Both tools must have written the same files, and nothing else.
verify() {
    local command=$1
    local converter=$work/converter-$command plain=$work/plain-$command
    for folder in "$converter" "$plain"; do
        local count
        count=$(find "$folder" -mindepth 1 | wc -l)
        [[ $count == "$FILES" ]] || { echo "$folder holds $count entries, expected $FILES" >&2; exit 1; }
    done
    diff -rq "$converter" "$plain" >&2 || { echo "outputs of $command differ" >&2; exit 1; }
}

run_case "to-bmp, new files" to-bmp yes
run_case "to-bmp, overwrite" to-bmp no
verify to-bmp
run_case "to-texture, new files" to-texture yes
run_case "to-texture, overwrite" to-texture no
verify to-texture
# The round trip must give back the textures themselves.
diff -rq "$work/textures" "$work/converter-to-texture" >&2 || { echo "round trip changed the textures" >&2; exit 1; }

echo "## quillmarsh-convert vs plain POSIX loop, $FILES files of 64 KiB on /dev/shm, best of $RUNS"
echo
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(uname -sr)"
echo
echo "| case | converter s | plain loop s | converter files/s | plain loop files/s | plain s / converter s | target $TARGET |"
echo "| --- | ---: | ---: | ---: | ---: | ---: | --- |"
for row in "${rows[@]}"; do
    IFS='|' read -r name converter_s plain_s <<<"$row"
    awk -v name="$name" -v c="$converter_s" -v p="$plain_s" -v files="$FILES" -v target="$TARGET" \
        'BEGIN { ratio = p / c
                 printf "| %s | %.3f | %.3f | %.0f | %.0f | %.2f | %s |\n",
                        name, c, p, files / c, files / p, ratio, (ratio >= target ? "PASS" : "MISS") }'
done

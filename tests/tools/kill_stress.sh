#!/usr/bin/env bash
# Kills the batch converter with SIGKILL in the middle of batches, over and
# over, and checks what each kill leaves in the output folder: every output is
# absent, the old complete file or the new complete file, and no temporary
# file outlives the next conversion into that folder.
#
# Usage: kill_stress.sh CONVERTER SAMPLES_FOLDER [SECONDS]
set -euo pipefail
converter=$1
samples=$2
seconds=${3:-10}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tex" "$work/bmp" "$work/old-bmp" "$work/old-tex" "$work/out"

# Forty-odd textures under names of their own; a batch of them takes long
# enough to be killed in. Few programs per round: starting one is slow on a
# busy machine.
index=0
for sample in "$samples"/*.xaf; do
    names=()
    for copy in 1 2 3 4 5 6 7; do
        names+=("$work/tex/t$index.xaf")
        index=$((index + 1))
    done
    tee "${names[@]}" <"$sample" >/dev/null
done
head -c 1024 /dev/zero | tr '\0' '\21' >"$work/other.pal"
# What a finished run writes, and older files of the same names to be replaced.
"$converter" to-bmp --palette "$samples/pal.bin" --out "$work/bmp" "$work"/tex/*.xaf >/dev/null
"$converter" to-bmp --palette "$work/other.pal" --out "$work/old-bmp" "$work"/tex/*.xaf >/dev/null
names=()
for texture in "$work"/tex/*.xaf; do
    names+=("$work/old-tex/${texture##*/}")
done
head -c 65536 /dev/zero | tr '\0' '\125' | tee "${names[@]}" >/dev/null

declare -A new_sum old_sum
while read -r sum name; do new_sum[$name]=$sum; done < <(cd "$work/bmp" && md5sum -- * && cd ../tex && md5sum -- *)
while read -r sum name; do old_sum[$name]=$sum; done < <(cd "$work/old-bmp" && md5sum -- * && cd ../old-tex && md5sum -- *)

failures=0
hidden_kills=0
rounds=0
midway=0
end=$((SECONDS + seconds))
while [ "$SECONDS" -lt "$end" ]; do
    rounds=$((rounds + 1))
    # Odd rounds make textures from the bitmaps, even ones bitmaps from the
    # textures; every other output has an older file to replace.
    rm -rf "$work/out" && mkdir "$work/out"
    if [ $((rounds % 2)) -eq 1 ]; then
        inputs=("$work"/bmp/*.BMP) command=(to-texture) old="$work/old-tex"
    else
        inputs=("$work"/tex/*.xaf) command=(to-bmp --palette "$samples/pal.bin") old="$work/old-bmp"
    fi
    olds=()
    for file in "$old"/*; do
        [ $(( ${#olds[@]} % 2 )) -eq 0 ] || [ $((RANDOM % 2)) -eq 0 ] && olds+=("$file")
    done
    cp "${olds[@]}" "$work/out/"
    # A look-up, not a pipe into grep -q: under pipefail a grep that has
    # found its line may end the pipe early and fail the test by SIGPIPE.
    unset is_old
    declare -A is_old=()
    for file in "${olds[@]}"; do is_old[${file##*/}]=1; done
    # The kill comes once a random number of files are done, somewhere in the
    # work on the next one: the converter names each file as it finishes it.
    : >"$work/done"
    stdbuf -oL "$converter" "${command[@]}" --out "$work/out" "${inputs[@]}" >"$work/done" 2>/dev/null &
    pid=$!
    done_before_kill=$((RANDOM % ${#inputs[@]}))
    spin=$((RANDOM % 200))
    while kill -0 "$pid" 2>/dev/null; do
        mapfile -t finished <"$work/done"
        [ "${#finished[@]}" -ge "$done_before_kill" ] && break
    done
    while [ "$spin" -gt 0 ]; do spin=$((spin - 1)); done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true

    # Only a kill while an old file was being replaced may leave a hidden
    # file: the new contents, complete or not, under the temporary name of the
    # old file, which the next conversion into the folder removes. A new file
    # has no name until it is complete.
    mapfile -t hidden < <(compgen -G "$work/out/.[!.]*" || true)
    if [ "${#hidden[@]}" -gt 0 ]; then
        hidden_kills=$((hidden_kills + 1))
        for name in "${hidden[@]}"; do
            base=${name##*/.}
            base=${base%.quillmarsh-temp-*}
            if [ -z "${is_old[$base]:-}" ]; then
                echo "round $rounds: left behind, and not in place of an old file: $name" >&2
                failures=$((failures + 1))
            fi
        done
        "$converter" "${command[@]}" --out "$work/out" "${inputs[0]}" >/dev/null
        if compgen -G "$work/out/.[!.]*" >&2; then
            echo "round $rounds: the next conversion did not remove what the kill left" >&2
            failures=$((failures + 1))
        fi
    fi
    written=0
    while read -r sum name; do
        if [ "$sum" = "${new_sum[$name]:-}" ]; then
            written=$((written + 1))
        elif [ "$sum" != "${old_sum[$name]:-}" ]; then
            echo "round $rounds: $name is neither the old nor the new complete file" >&2
            failures=$((failures + 1))
        fi
    done < <(cd "$work/out" && md5sum -- * 2>/dev/null || true)
    [ "$written" -gt 0 ] && [ "$written" -lt "${#inputs[@]}" ] && midway=$((midway + 1))
done

echo "$rounds kills, $midway of them in the middle of a batch, $hidden_kills left a hidden file, $failures faults"
if [ "$midway" -lt 5 ]; then
    echo "kill_stress.sh: too few kills landed in the middle of a batch to show anything" >&2
    exit 1
fi
[ "$failures" -eq 0 ]

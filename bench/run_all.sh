#!/usr/bin/env bash
# Runs every benchmark of the project in one go on generated data and writes
# the figures, with the machine they came from, to bench/README.md:
#   1. quillmarsh-convert against the plain POSIX loop (the floor), a Pillow
#      script and ImageMagick, both ways, on 2,000 textures in /dev/shm;
#   2. the main window's batch against the converter (window_bench.sh);
#   3. the engine's per-call figures (quillmarsh_engine_bench);
#   4. the time from start to the main window under Xvfb, and peak memory.
# A missed target is reported along with the measurements that explain it.
# A failing tool or a wrong output stops the run and leaves the old report.
#
#   [RUNS=N] [MAGICK_LOOP_RUNS=N] bench/run_all.sh [BIN_FOLDER]    (default: build/bin)
set -euo pipefail
export LC_ALL=C # decimal points in $EPOCHREALTIME and awk

readonly FILES=2000
readonly RUNS=${RUNS:-3}                         # best of; more smooths out a noisy machine
export RUNS                                      # convert_bench.sh and window_bench.sh take it too
readonly MAGICK_LOOP_RUNS=${MAGICK_LOOP_RUNS:-1} # a process per file is by far the slowest
readonly STARTS=5
readonly RECHECK_RUNS=15 # converter/floor pairs run again for a missed case
readonly FLOOR_TARGET=0.8 WINDOW_TARGET=2 DRAW_TARGET_MS=2
readonly PY=/usr/bin/python3 # the one with PIL
readonly MAGICK=/usr/bin/convert MOGRIFY=/usr/bin/mogrify # /usr/local/bin/convert is not ImageMagick
readonly TIME=/usr/bin/time
readonly TITLE=Quillmarsh POLL=0.005

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=../scripts/require.sh
source "$repo/scripts/require.sh"
require Xvfb=xvfb xdotool=xdotool /usr/bin/convert=imagemagick /usr/bin/mogrify=imagemagick \
    /usr/bin/time=time strace=strace python3:PIL=python3-pil
here=$repo/bench
bin=$(cd "${1:-$repo/build/bin}" && pwd)
convert=$bin/quillmarsh-convert
plain=$bin/quillmarsh_plain_loop

WORK='' XVFB_PID='' APP_PID='' NEVER=''
started=$EPOCHREALTIME

log() { echo "run_all: $*" >&2; }
die() {
    echo "run_all: $*" >&2
    exit 1
}

# quillmarsh runs under /usr/bin/time, so its pid is time's child.
stop_app() {
    [[ -n $APP_PID ]] || return 0
    local child children=()
    read -ra children <"/proc/$APP_PID/task/$APP_PID/children" 2>/dev/null || true
    for child in "${children[@]}"; do
        kill "$child" 2>/dev/null || true
    done
    kill "$APP_PID" 2>/dev/null || true
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=
}

cleanup() {
    stop_app
    if [[ -n $XVFB_PID ]]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
    [[ -n $WORK ]] && rm -rf "$WORK"
}

check_tools() {
    local tool
    for tool in "$convert" "$plain" "$bin/quillmarsh" "$bin/quillmarsh_engine_bench" "$bin/quillmarsh_window_batch"; do
        [[ -x $tool ]] || die "missing $tool: build first"
    done
    [[ -f $bin/pal.bin ]] || die "no pal.bin in $bin"
    grep -q ImageMagick <<<"$("$MAGICK" -version)" || die "$MAGICK is not ImageMagick"
}

seconds_since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f", b - a }'; }
calc() { awk "BEGIN { printf \"$1\", $2 }"; } # calc FORMAT EXPRESSION
group() { sed ':a; s/\([0-9]\)\([0-9]\{3\}\)\($\|[^0-9]\)/\1,\2\3/; ta' <<<"$1"; } # 2000 -> 2,000
verdict() { awk "BEGIN { print ($1) ? \"PASS\" : \"MISS\" }"; }

# Runs a command (or a function) with its output thrown away and prints
# "wall user sys" in seconds; user and sys are the subshell's and its
# children's, which is the command alone. A failure ends the run.
measure() {
    local times
    times=$(
        start=$EPOCHREALTIME
        "$@" >/dev/null 2>"$WORK/stderr" || exit 1
        end=$EPOCHREALTIME
        echo "$start $end"
        times
    ) || {
        echo "failed: $*" | cut -c1-300 >&2
        head -5 "$WORK/stderr" >&2
        exit 1
    }
    awk 'function s(t, p) { split(t, p, "m"); sub("s", "", p[2]); return p[1] * 60 + p[2] }
         NR == 1 { wall = $2 - $1 }
         NR > 1 { user += s($1); sys += s($2) }
         END { printf "%.4f %.3f %.3f\n", wall, user, sys }' <<<"$times"
}

# ------------------------------------------------------------------ machine

machine_section() {
    local commit build_type=unknown compiler=unknown cache=$bin/../CMakeCache.txt
    commit=$(git -C "$repo" rev-parse --short HEAD 2>/dev/null || echo unknown)
    if [[ -n $(git -C "$repo" status --porcelain 2>/dev/null) ]]; then
        commit+=" (the working tree had uncommitted changes)"
    fi
    if [[ -f $cache ]]; then
        build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$cache")
        compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$cache")
        compiler+=" $(sed -n 's/^set(CMAKE_CXX_COMPILER_VERSION "\(.*\)")/\1/p' "$(dirname "$cache")"/CMakeFiles/*/CMakeCXXCompiler.cmake 2>/dev/null | head -1)"
    fi
    cat <<EOF
## Machine

| | |
| --- | --- |
| CPU | $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//') |
| cores | $(nproc) |
| memory | $(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo) |
| kernel | $(uname -srm) |
| system | $(sed -n 's/^PRETTY_NAME="\(.*\)"$/\1/p' /etc/os-release) |
| date | $(date -u '+%Y-%m-%d %H:%M UTC') |
| git commit | $commit |
| build | $build_type, $compiler |
| Qt | $(dpkg-query -W -f '${Version}' libqt6core6 2>/dev/null || echo unknown) |
| Python, Pillow | $("$PY" -c 'import sys, PIL; print(sys.version.split()[0] + ", Pillow " + PIL.__version__)') |
| ImageMagick | $("$MAGICK" -version | sed -n '1s/^Version: ImageMagick \([^ ]* [^ ]*\).*/\1/p') |
EOF
}

# ------------------------------------------------------ 1. converter and others

declare -A WALL USER SYS CALLS CALLS_DIFFER
TOOLS=(converter floor pillow magick)

make_data() {
    mkdir "$WORK/textures" "$WORK/bitmaps" "$WORK/out"
    head -c $((FILES * 65536)) /dev/urandom | split -b 65536 -d -a 4 --additional-suffix=.xaf - "$WORK/textures/t"
    cp "$bin/pal.bin" "$WORK/pal.bin" # the palette the program ships with
    textures=("$WORK"/textures/*.xaf)
    # Every tool's to-texture reads the same bitmaps: the converter's.
    "$convert" to-bmp --palette "$WORK/pal.bin" --out "$WORK/bitmaps" "${textures[@]}" >/dev/null
    bitmaps=("$WORK"/bitmaps/*.BMP)
    ((${#bitmaps[@]} == FILES)) || die "expected $FILES bitmaps, made ${#bitmaps[@]}"
}

# ImageMagick has no indexed raw input, so a texture is read as grey levels
# 0..255, turned into the palette's colours through a 256x1 look-up image
# (-clut, no interpolation between entries), and written as an 8-bit BMP:
# -remap onto the same 256 colours makes it colour-mapped, without dithering.
magick_batch_to_bmp() { # out
    local out=$1 file args=(
        -size 256x1 -depth 8 "bgra:$WORK/pal.bin" -alpha off -write mpr:palette +delete
        -size 256x256 -interpolate Integer +dither -compress None
    )
    for file in "${textures[@]}"; do
        args+=('(' "gray:$file" -flip mpr:palette -clut -remap mpr:palette -write "BMP3:$out/${file##*/}.BMP" +delete ')')
    done
    # convert insists on an output image; null: writes nothing.
    "$MAGICK" "${args[@]}" -size 1x1 xc:black null:
}

magick_loop_to_bmp() { # out
    local file
    for file in "${textures[@]}"; do
        "$MAGICK" -size 256x256 -depth 8 "gray:$file" -flip \
            '(' -size 256x1 "bgra:$WORK/pal.bin" -alpha off -write mpr:palette ')' \
            -interpolate Integer -clut +dither -remap mpr:palette -compress None "BMP3:$1/${file##*/}.BMP" || return 1
    done
}

# The MAP format is ImageMagick's only way out with the colour indices of a
# colour-mapped image; it puts the 256-entry RGB palette in front of them.
magick_batch_to_texture() { "$MOGRIFY" -path "$1" -format map -flip "${bitmaps[@]}"; }

magick_loop_to_texture() { # out
    local file name
    for file in "${bitmaps[@]}"; do
        name=${file##*/}
        "$MAGICK" "$file" -flip "MAP:$1/${name%.BMP}.map" || return 1
    done
}

run_tool() { # tool direction out
    local tool=$1 direction=$2 out=$3
    local -a inputs=("${textures[@]}") options=(--palette "$WORK/pal.bin")
    if [[ $direction == to-texture ]]; then
        inputs=("${bitmaps[@]}")
        options=()
    fi
    case $tool in
        converter) measure "$convert" "$direction" "${options[@]}" --out "$out" "${inputs[@]}" ;;
        floor) measure "$plain" "$direction" "${options[@]}" --out "$out" "${inputs[@]}" ;;
        pillow) measure "$PY" "$here/pillow_convert.py" "$direction" "${options[@]}" --out "$out" "${inputs[@]}" ;;
        magick) measure "magick_batch_${direction//-/_}" "$out" ;;
        magick-loop) measure "magick_loop_${direction//-/_}" "$out" ;;
    esac
}

# Keeps the fastest run's figures for tool and direction.
keep_best() { # tool direction "wall user sys"
    local key=$2,$1 wall user sys
    read -r wall user sys <<<"$3"
    if [[ -z ${WALL[$key]:-} ]] || awk -v a="$wall" -v b="${WALL[$key]}" 'BEGIN { exit !(a < b) }'; then
        WALL[$key]=$wall USER[$key]=$user SYS[$key]=$sys
    fi
}

time_direction() { # direction
    local direction=$1 run tool out figures
    # Taking turns, so that drift on the machine hits every tool alike.
    for ((run = 1; run <= RUNS; run++)); do
        for tool in "${TOOLS[@]}"; do
            log "$direction, $tool, run $run of $RUNS"
            out=$WORK/out/$direction/$tool
            rm -rf "$out" && mkdir -p "$out"
            figures=$(run_tool "$tool" "$direction" "$out")
            keep_best "$tool" "$direction" "$figures"
        done
    done
    for ((run = 1; run <= MAGICK_LOOP_RUNS; run++)); do
        log "$direction, ImageMagick process per file, run $run of $MAGICK_LOOP_RUNS"
        out=$WORK/out/$direction/magick-loop
        rm -rf "$out" && mkdir -p "$out"
        figures=$(run_tool magick-loop "$direction" "$out")
        keep_best magick-loop "$direction" "$figures"
    done
}

# System calls per file of the converter and the floor, counted by strace on
# one more run each, and the calls whose counts per file differ between them.
count_calls() { # direction
    local direction=$1 tool out
    for tool in converter floor; do
        out=$WORK/out/strace && rm -rf "$out" && mkdir -p "$out"
        local program=$convert options=(--palette "$WORK/pal.bin") inputs=("${textures[@]}")
        [[ $tool == floor ]] && program=$plain
        [[ $direction == to-texture ]] && options=() inputs=("${bitmaps[@]}")
        strace -f -c -o "$WORK/strace-$tool" "$program" "$direction" "${options[@]}" --out "$out" "${inputs[@]}" >/dev/null ||
            die "$tool $direction failed under strace"
        CALLS[$direction,$tool]=$(awk -v n="$FILES" '$NF == "total" { printf "%.1f", $4 / n }' "$WORK/strace-$tool")
    done
    # strace -c rows: % seconds usecs/call calls [errors] syscall
    CALLS_DIFFER[$direction]=$(awk -v n="$FILES" '
        $1 ~ /^[0-9.]+$/ && $NF != "total" { count[$NF, FILENAME ~ /converter$/] = $4; names[$NF] }
        END { for (name in names) {
                  c = count[name, 1] / n; f = count[name, 0] / n
                  if (c - f >= 0.05 || f - c >= 0.05) printf "%s %.1f against %.1f\n", name, c, f } }' \
        "$WORK/strace-converter" "$WORK/strace-floor" | sort | paste -sd ';' | sed 's/;/; /g')
    rm -rf "$WORK/out/strace"
}

# Every output must be right before its time counts: the converter's and the
# floor's byte for byte; Pillow's and ImageMagick's as the same pictures.
verify() {
    local direction folder count
    for direction in to-bmp to-texture; do
        for folder in "$WORK/out/$direction"/*; do
            count=$(find "$folder" -mindepth 1 | wc -l)
            [[ $count == "$FILES" ]] || die "$folder holds $count entries, expected $FILES"
        done
    done
    diff -rq "$WORK/out/to-bmp/converter" "$WORK/out/to-bmp/floor" >&2 || die "converter and floor bitmaps differ"
    for folder in converter floor pillow; do
        diff -rq "$WORK/textures" "$WORK/out/to-texture/$folder" >&2 || die "$folder: to-texture did not give back the textures"
    done
    "$PY" - "$WORK" <<'EOF' || die "Pillow's or ImageMagick's outputs are not the same pictures"
import os, sys
from PIL import Image
work = sys.argv[1]
palette = open(os.path.join(work, "pal.bin"), "rb").read()
for name in sorted(os.listdir(os.path.join(work, "textures"))):
    texture = open(os.path.join(work, "textures", name), "rb").read()
    ours_path = os.path.join(work, "out/to-bmp/converter", name + ".BMP")
    ours = open(ours_path, "rb").read()
    assert len(ours) == 66614 and ours[:2] == b"BM", name
    assert ours[54:1078] == palette and ours[1078:] == texture, name
    with Image.open(ours_path) as image:
        rgb = image.convert("RGB").tobytes()
    for tool in ("pillow", "magick", "magick-loop"):
        with Image.open(os.path.join(work, "out/to-bmp", tool, name + ".BMP")) as image:
            assert image.mode == "P" and image.size == (256, 256), (tool, name, image.mode)
            assert image.convert("RGB").tobytes() == rgb, (tool, name)
    for tool in ("magick", "magick-loop"):
        indexed = open(os.path.join(work, "out/to-texture", tool, name + ".map"), "rb").read()
        assert indexed[-65536:] == texture, (tool, name)
EOF
}

tool_name() {
    case $1 in
        converter) echo "quillmarsh-convert" ;;
        floor) echo "plain POSIX loop (floor)" ;;
        pillow) echo "Pillow script" ;;
        magick) echo "ImageMagick, one process" ;;
        magick-loop) echo "ImageMagick, a process per file" ;;
    esac
}

direction_table() { # direction
    local direction=$1 tool key converter floor runs
    converter=${WALL[$direction,converter]} floor=${WALL[$direction,floor]}
    echo "| tool | best of | s | files/s | time ÷ converter's | time ÷ floor's | user CPU s | kernel CPU s | system calls/file |"
    echo "| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |"
    for tool in "${TOOLS[@]}" magick-loop; do
        key=$direction,$tool runs=$RUNS
        [[ $tool == magick-loop ]] && runs=$MAGICK_LOOP_RUNS
        awk -v name="$(tool_name "$tool")" -v runs="$runs" -v s="${WALL[$key]}" -v c="$converter" -v f="$floor" \
            -v u="${USER[$key]}" -v k="${SYS[$key]}" -v calls="${CALLS[$key]:-–}" -v files="$FILES" \
            'BEGIN { printf "| %s | %d | %.3f | %.0f | %.2f | %.2f | %.3f | %.3f | %s |\n",
                            name, runs, s, files / s, s / c, s / f, u, k, calls }'
    done
}

# Why the converter is slower than the floor, from what was measured.
floor_difference() { # direction
    local d=$1
    awk -v d="$d" -v c="${WALL[$d,converter]}" -v f="${WALL[$d,floor]}" \
        -v cu="${USER[$d,converter]}" -v fu="${USER[$d,floor]}" -v ck="${SYS[$d,converter]}" -v fk="${SYS[$d,floor]}" \
        -v files="$FILES" \
        'BEGIN { printf "%s, new files, in the four-tool run: the converter takes %.1f µs per file, the floor %.1f; " \
                        "user-space CPU %.3f s against the floor'"'"'s %.3f s, kernel %.3f s against %.3f s",
                        d, c * 1e6 / files, f * 1e6 / files, cu, fu, ck, fk }'
    if [[ -n ${CALLS[$d,converter]:-} ]]; then
        echo -n "; it makes ${CALLS[$d,converter]} system calls per file against ${CALLS[$d,floor]}"
        [[ -z ${CALLS_DIFFER[$d]} ]] || echo -n ", per file: ${CALLS_DIFFER[$d]}"
    fi
    echo "."
}

# Runs the converter and the floor RECHECK_RUNS more times in turn on one
# case and prints "best-of ratio, median ratio of the pairs, lowest, highest",
# each as floor seconds / converter seconds: is a miss the machine's spread?
recheck() { # direction mode
    local direction=$1 mode=$2 run tool out figures
    local -A now=() best=()
    local ratios=()
    for tool in converter floor; do
        out=$WORK/out/recheck-$tool && rm -rf "$out" && mkdir -p "$out"
        [[ $mode == overwrite ]] && figures=$(run_tool "$tool" "$direction" "$out")
    done
    for ((run = 1; run <= RECHECK_RUNS; run++)); do
        for tool in converter floor; do
            out=$WORK/out/recheck-$tool
            [[ $mode == overwrite ]] || { rm -rf "$out" && mkdir -p "$out"; }
            figures=$(run_tool "$tool" "$direction" "$out")
            now[$tool]=${figures%% *}
            best[$tool]=$(awk -v a="${best[$tool]:-}" -v b="${now[$tool]}" 'BEGIN { print (a == "" || b < a) ? b : a }')
        done
        ratios+=("$(calc %.4f "${now[floor]} / ${now[converter]}")")
    done
    rm -rf "$WORK"/out/recheck-*
    printf '%s\n' "${ratios[@]}" | sort -g | awk -v bc="${best[converter]}" -v bf="${best[floor]}" \
        '{ v[NR] = $1 } END { printf "%.2f %.2f %.2f %.2f\n", bf / bc, (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[1], v[NR] }'
}

# The "why" of a missed floor target: what differs per file, then whether
# the case misses again over RECHECK_RUNS more runs.
floor_misses() { # "direction|mode|where|ratio"...
    local miss direction mode figures best median low high done_directions=' '
    echo "Why, measured in this run:"
    echo
    for miss in "$@"; do
        IFS='|' read -r direction _ <<<"$miss"
        if [[ $done_directions != *" $direction "* ]]; then
            echo "- $(floor_difference "$direction")"
            done_directions+="$direction "
        fi
    done
    local rechecked=' '
    for miss in "$@"; do
        IFS='|' read -r direction mode _ <<<"$miss"
        [[ $rechecked == *" $direction/$mode "* ]] && continue
        rechecked+="$direction/$mode "
        log "section 1: rechecking $direction, $mode"
        figures=$(recheck "$direction" "$mode")
        read -r best median low high <<<"$figures"
        echo "- $direction, $mode: over $RECHECK_RUNS more runs of each in turn, best of" \
            "$RECHECK_RUNS gives $best, the pairs' median $median (from $low to $high);" \
            "$(awk -v b="$best" -v t="$FLOOR_TARGET" 'BEGIN { print (b >= t) ? "the converter can meet the target here, so this miss lies within the run-to-run spread of the machine." : "the converter stays below the target, so the gap is its own, not the machine'"'"'s spread." }')"
    done
}

converter_section() {
    log "section 1: $FILES textures on /dev/shm"
    make_data
    time_direction to-bmp
    time_direction to-texture
    verify
    count_calls to-bmp
    count_calls to-texture
    log "section 1: convert_bench.sh (new and overwritten files)"
    local detail
    detail=$("$here/convert_bench.sh" "$bin") || die "convert_bench.sh failed"

    local bmp_ratio texture_ratio
    bmp_ratio=$(calc %.2f "${WALL[to-bmp,floor]} / ${WALL[to-bmp,converter]}")
    texture_ratio=$(calc %.2f "${WALL[to-texture,floor]} / ${WALL[to-texture,converter]}")
    # One verdict over every measurement of the target, here and in convert_bench.sh.
    local misses=() row case_name ratio
    [[ $(verdict "$bmp_ratio >= $FLOOR_TARGET") == PASS ]] || misses+=("to-bmp|new files|the four-tool run|$bmp_ratio")
    [[ $(verdict "$texture_ratio >= $FLOOR_TARGET") == PASS ]] || misses+=("to-texture|new files|the four-tool run|$texture_ratio")
    while IFS='|' read -r _ case_name _ _ _ _ ratio row; do
        if [[ $row == *MISS* ]]; then
            case_name=$(sed 's/^ *//; s/ *$//' <<<"$case_name")
            misses+=("${case_name%%,*}|${case_name#*, }|convert_bench.sh|${ratio// /}")
        fi
    done < <(grep '^| to-' <<<"$detail")
    FLOOR_VERDICT=PASS
    local missed='Every measurement meets the target.'
    if ((${#misses[@]} > 0)); then
        FLOOR_VERDICT=MISS
        missed="Missed in: $(printf '%s\n' "${misses[@]}" | awk -F'|' '{ printf "%s%s, %s (%s, %s)", (NR > 1 ? "; " : ""), $1, $2, $4, $3 }')."
    fi
    FLOOR_SUMMARY="to-bmp $bmp_ratio, to-texture $texture_ratio (floor s ÷ converter s)"

    cat <<EOF
## 1. Converting $(group "$FILES") textures: quillmarsh-convert, the floor, Pillow, ImageMagick

$(group "$FILES") random textures of 64 KiB and the program's own pal.bin, all in /dev/shm; every
tool converts the same files into an empty folder, taking turns, best of $RUNS (the
ImageMagick process-per-file loop: best of $MAGICK_LOOP_RUNS, as it is by far the slowest).
to-texture reads the bitmaps quillmarsh-convert wrote. Times are wall-clock seconds of the
whole batch; user and kernel CPU seconds are of the same (best) run. "time ÷ converter's"
and "time ÷ floor's" above 1 mean slower. System calls per file: strace -c on one more run.

### Texture → bitmap (to-bmp)

$(direction_table to-bmp)

### Bitmap → texture (to-texture)

$(direction_table to-texture)

### What each row runs

- **quillmarsh-convert**: \`quillmarsh-convert to-bmp --palette pal.bin --out DIR TEXTURE...\` and
  \`quillmarsh-convert to-texture --out DIR BITMAP...\`, one process for all files.
- **plain POSIX loop (floor)**: \`quillmarsh_plain_loop\`, the same files, names and safe
  replacement with bare open/read/write/rename calls and nothing else.
- **Pillow script**: \`$PY bench/pillow_convert.py\`, one process: to-bmp is
  \`Image.frombytes("P", (256, 256), texture)\` flipped top to bottom, \`putpalette\` with pal.bin's
  BGRX entries as RGB, saved as BMP; to-texture opens the bitmap and writes \`tobytes()\` of it
  flipped back. Its bitmaps have its own header (resolution fields filled in).
- **ImageMagick, one process** ($("$MAGICK" -version | sed -n '1s/^Version: ImageMagick \([^ ]*\).*/\1/p')):
  - to-bmp: a single \`$MAGICK\` for all files. ImageMagick reads no indexed raw data, so each
    texture is read as 8-bit grey (\`gray:\`), flipped, coloured through a 256x1 look-up image made
    from pal.bin (\`bgra:pal.bin -alpha off\`, \`-interpolate Integer -clut\`), made colour-mapped
    again with \`+dither -remap\` onto the same 256 colours and written as an uncompressed 8-bit
    \`BMP3:\`. \`mogrify\` cannot do this: \`-clut\` needs a second image in the list, and mogrify
    holds one file at a time. The pictures are the same as ours, but ImageMagick orders the
    colour table its own way, so the indices and the table differ from pal.bin's.
  - to-texture: \`$MOGRIFY -path DIR -format map -flip BITMAP...\`, one process. MAP is
    ImageMagick's only output of a colour-mapped image's indices; it writes the 256-entry RGB
    colour table (768 bytes) in front of the 65,536 indices, so each file is 66,304 bytes instead
    of the texture's 65,536 and cutting the table off (not timed) would still be needed.
- **ImageMagick, a process per file**: the same commands run as
  \`for f in ...; do $MAGICK ...; done\`, ImageMagick's usual batch, reading pal.bin every time.

Checked on every file of this run, or the report would not have been written: the converter's
and the floor's bitmaps are identical, 66,614 bytes, with pal.bin's bytes at 54 and the texture's
at 1,078; the converter's, the floor's and Pillow's to-texture outputs equal the textures; Pillow's
and ImageMagick's bitmaps are 256x256 colour-mapped and decode to the same RGB picture as ours;
the last 65,536 bytes of ImageMagick's MAP files equal the textures.

### Converter against the floor, new and overwritten files (convert_bench.sh)

convert_bench.sh on its own $(group "$FILES") random textures and palette, best of $RUNS:

$(sed -e '/^##/d' -e '/^Machine:/d' <<<"$detail" | sed '/./,$!d')

### Target: quillmarsh-convert at ≥ $FLOOR_TARGET × the floor's speed — **$FLOOR_VERDICT**

Floor seconds ÷ converter seconds, new files: to-bmp **$bmp_ratio**, to-texture **$texture_ratio**;
convert_bench.sh's rows above. $missed
EOF
    if ((${#misses[@]} > 0)); then
        echo
        floor_misses "${misses[@]}"
    fi
    echo
}

# --------------------------------------------------------------- 2. window batch

window_section() {
    log "section 2: window_bench.sh"
    local out row
    out=$("$here/window_bench.sh" "$bin") || die "window_bench.sh failed"
    row=$(grep -E '^\| [0-9]' <<<"$out" | tail -1)
    local converter window process hidden ratio
    IFS='|' read -r _ converter window process hidden _ _ ratio WINDOW_VERDICT _ <<<"$row"
    read -r converter window process hidden ratio WINDOW_VERDICT <<<"$converter $window $process $hidden $ratio $WINDOW_VERDICT"
    WINDOW_SUMMARY="window ÷ converter $ratio ($window s against $converter s)"
    local files
    files=$(sed -n 's/^##.* \([0-9][0-9]*\) new files.*/\1/p' <<<"$out")
    cat <<EOF
## 2. The main window's Convert to BMP against quillmarsh-convert (window_bench.sh)

Both turn $(group "$files") random textures in /dev/shm into new bitmaps, taking turns, best of $RUNS.
The window (\`quillmarsh_window_batch\`: settings restored, all of File1 selected, shown
offscreen) is timed from the click until it has painted the result; "window hidden" is the
same batch with the window never shown; "window process" is its whole process, start-up
included. The converter's time is its whole process.

$(grep '^|' <<<"$out")

### Target: window ≤ $WINDOW_TARGET × the converter's time — **$WINDOW_VERDICT**

Window command ÷ converter: **$ratio**.
EOF
    if [[ $WINDOW_VERDICT == MISS ]]; then
        echo
        awk -v c="$converter" -v w="$window" -v h="$hidden" \
            'BEGIN { printf "Why, measured in this run: of the window'"'"'s %.3f s, showing the window accounts for %.3f s " \
                            "(the hidden batch takes %.3f s); the hidden batch alone is %.2f × the converter.\n",
                            w, w - h, h, h / c }'
    fi
    echo
}

# ------------------------------------------------------------------ 3. engine

engine_section() {
    log "section 3: quillmarsh_engine_bench"
    "$bin/quillmarsh_engine_bench" --benchmark_format=json --benchmark_repetitions=5 \
        --benchmark_report_aggregates_only=true >"$WORK/engine.json" 2>"$WORK/engine.err" ||
        die "quillmarsh_engine_bench failed: $(head -5 "$WORK/engine.err")"
    local facts
    facts=$("$PY" - "$WORK/engine.json" "$DRAW_TARGET_MS" <<'EOF'
import json, sys
data = json.load(open(sys.argv[1]))
target = float(sys.argv[2])
scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
rows, median = [], {}
for b in data["benchmarks"]:
    if b.get("error_occurred"):
        sys.exit(f"{b['name']}: {b.get('error_message')}")
    if b.get("aggregate_name") not in ("median", "stddev"):
        continue
    us = scale[b["time_unit"]]
    entry = median.setdefault(b["run_name"], {})
    entry[b["aggregate_name"]] = (b["real_time"] * us, b["cpu_time"] * us)
    entry["repetitions"] = b["repetitions"]
print("TABLE")
print("| benchmark | median real µs/call | median CPU µs/call | stddev real µs | calls/s |")
print("| --- | ---: | ---: | ---: | ---: |")
for name, e in median.items():
    real, cpu = e["median"]
    print(f"| {name} | {real:.2f} | {cpu:.2f} | {e['stddev'][0]:.2f} | {1e6 / real:.0f} |")
draw = median["DrawTwelvePreviewBoxes"]["median"][0] / 1000
one = median["DrawTexture160"]["median"][0] / 1000
blit = median["StretchDIBits256To160"]["median"][0] / 1000
print(f"DRAW {draw:.3f} {one:.4f} {blit:.4f} {'PASS' if draw <= target else 'MISS'}")
print(f"REPS {median['DrawTwelvePreviewBoxes']['repetitions']}")
print(f"LIB {data['context'].get('library_build_type', 'unknown')}")
EOF
) || die "cannot read the engine benchmark's results: $facts"
    local draw one blit reps lib
    read -r _ draw one blit DRAW_VERDICT <<<"$(grep '^DRAW ' <<<"$facts")"
    reps=$(sed -n 's/^REPS //p' <<<"$facts")
    lib=$(sed -n 's/^LIB //p' <<<"$facts")
    DRAW_SUMMARY="$draw ms per pass"
    cat <<EOF
## 3. Engine calls (quillmarsh_engine_bench)

Google Benchmark, $reps repetitions each, median; files in /dev/shm. TextureToBmpConvert and
BmpToTextureConvert replace an existing output each call; TextureToBmpPreview draws the quick
view without writing; DrawTexture160 reads a texture and draws it into a 160x160 box;
DrawTwelvePreviewBoxes is the preview window's whole drawing pass, twelve files into twelve
boxes; StretchDIBits256To160 is the blit alone. (The benchmark library reports being a
$lib build; that is the library's own code, not the engine's.)

$(sed -n '/^|/p' <<<"$facts")

### Target: drawing twelve preview boxes in ≤ $DRAW_TARGET_MS ms — **$DRAW_VERDICT**

DrawTwelvePreviewBoxes: **$draw ms** per pass.
EOF
    if [[ $DRAW_VERDICT == MISS ]]; then
        echo
        awk -v d="$draw" -v o="$one" -v b="$blit" \
            'BEGIN { printf "Why, measured in this run: one box (DrawTexture160) takes %.3f ms, twelve %.3f ms; " \
                            "the blit alone (StretchDIBits256To160) is %.3f ms of each, %.3f ms for twelve, " \
                            "so reading the files and the palette takes the other %.3f ms of the pass.\n",
                            o, 12 * o, b, 12 * b, d - 12 * b }'
    fi
    echo
}

# ----------------------------------------------------- 4. start-up and memory

start_xvfb() {
    Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 3>"$WORK/display" 2>"$WORK/xvfb.log" &
    XVFB_PID=$!
    local number='' i
    for ((i = 0; i < 100; i++)); do
        # read fails until the whole line, newline included, is there.
        if read -r number 2>/dev/null <"$WORK/display" && [[ $number =~ ^[0-9]+$ ]]; then
            export DISPLAY=:$number
            return
        fi
        kill -0 "$XVFB_PID" 2>/dev/null || die "Xvfb ended: $(cat "$WORK/xvfb.log")"
        sleep 0.1
    done
    die "Xvfb did not report its display"
}

xdo() { timeout 5 xdotool "$@"; }

# xdotool's --name ignores case, and Qt names an untitled window
# "quillmarsh", so the title is compared exactly as well. The search is
# not wrapped in timeout: one process fewer per look is finer resolution.
main_window() {
    local id
    for id in $(xdotool search --onlyvisible --name "^$TITLE\$" 2>/dev/null || true); do
        [[ $(xdo getwindowname "$id" 2>/dev/null) == "$TITLE" ]] && { echo "$id"; return 0; }
    done
    return 1
}

windows_path() { local p=Z:$1; echo "${p//\//\\}"; }

# One start: sets START_S (seconds to the window), START_RSS (KiB), START_POLL
# (mean seconds between looks, the resolution of START_S).
start_once() { # number
    local n=$1 app=$WORK/app start id='' polls=0 i
    # Folders given and default names: no splash, straight to the main window.
    printf '%s\r\n' "$(windows_path "$WORK/start/textures")" "$(windows_path "$WORK/start/bitmaps")" 1 "" \
        >"$app/plovrid.ini"
    start=$EPOCHREALTIME
    (cd "$app" && exec "$TIME" -v -o "$WORK/start/time-$n" ./quillmarsh) >"$WORK/start/app-$n.log" 2>&1 &
    APP_PID=$!
    # Polled rather than xdotool search --sync, which looks only every half second.
    until id=$(main_window); do
        ((++polls))
        kill -0 "$APP_PID" 2>/dev/null || die "quillmarsh ended before showing its window: $(tail -5 "$WORK/start/app-$n.log")"
        awk -v s="$(seconds_since "$start")" 'BEGIN { exit !(s > 30) }' && die "no main window after 30 s"
        read -rt "$POLL" -u "$NEVER" || true # a pause without starting a process
    done
    START_S=$(seconds_since "$start")
    START_POLL=$(calc %.4f "$START_S / ($polls + 1)")

    xdo windowfocus --sync "$id" || die "cannot focus the main window"
    xdo key alt+e || die "cannot press Alt+E"
    for ((i = 0; i < 100; i++)); do
        # A zombie still has its /proc entry.
        [[ $(awk '{ print $3 }' "/proc/$APP_PID/stat" 2>/dev/null) =~ ^[^Z]$ ]] || break
        sleep 0.1
    done
    local status=0
    wait "$APP_PID" || status=$?
    APP_PID=
    ((status == 0)) || die "quillmarsh ended with status $status after Alt+E: $(tail -5 "$WORK/start/app-$n.log")"
    START_RSS=$(sed -n 's/^\tMaximum resident set size (kbytes): //p' "$WORK/start/time-$n")
    [[ -n $START_RSS ]] || die "no peak memory in $WORK/start/time-$n"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

start_section() {
    log "section 4: start-up under Xvfb, $STARTS runs"
    mkdir -p "$WORK/app" "$WORK/start/textures" "$WORK/start/bitmaps" "$WORK/start/xdg"
    chmod 0700 "$WORK/start/xdg"
    cp "$bin/quillmarsh" "$bin/pal.bin" "$WORK/app/" # it keeps its settings beside itself
    cp "$repo"/samples/*.xaf "$WORK/start/textures/"
    local samples
    samples=$(find "$WORK/start/textures" -name '*.xaf' | wc -l)
    export XDG_RUNTIME_DIR=$WORK/start/xdg DBUS_SESSION_BUS_ADDRESS=disabled: QT_QPA_PLATFORM=xcb
    mkfifo "$WORK/never"
    exec {NEVER}<>"$WORK/never" # never written to: reading it just waits
    start_xvfb
    local n rows=() seconds=() memory=() polls=()
    for ((n = 1; n <= STARTS; n++)); do
        start_once "$n"
        rows+=("| $n | $(calc %.3f "$START_S") | $(calc %.1f "$START_RSS / 1024") | $(calc %.0f "$START_POLL * 1000") |")
        seconds+=("$START_S") memory+=("$START_RSS") polls+=("$START_POLL")
    done
    local best median_s peak median_rss
    best=$(printf '%s\n' "${seconds[@]}" | sort -g | head -1)
    median_s=$(printf '%s\n' "${seconds[@]}" | median)
    peak=$(printf '%s\n' "${memory[@]}" | sort -g | tail -1)
    median_rss=$(printf '%s\n' "${memory[@]}" | median)
    START_SUMMARY="$(calc %.3f "$median_s") s median, $(calc %.3f "$best") s best; peak memory $(calc %.1f "$peak / 1024") MiB"
    cat <<EOF
## 4. Start to main window, and peak memory

\`quillmarsh\` copied with pal.bin into a folder of its own, with a plovrid.ini there naming
a folder of the $samples sample textures and an empty bitmaps folder (so no splash), started
$STARTS times in a row under one private Xvfb (1280x1024x24, QT_QPA_PLATFORM=xcb, private
XDG_RUNTIME_DIR, no D-Bus), each time wrapped in \`$TIME -v\`.

- Time: from just before the process is started until \`xdotool search --onlyvisible\` finds
  a window titled exactly "$TITLE" (mapped and viewable). The script looks again
  $(calc %.0f "$POLL * 1000") ms after each search; "look interval" is the mean time between looks, search
  included, so the resolution of that run's figure. \`--sync\` is not used: it looks only
  every half second.
- Each run then closes the window with Alt+E and must end with status 0.
- Peak memory: "Maximum resident set size" of the whole run.

Run 1 starts cold for this Xvfb. No target is set for either figure.

| run | seconds to main window | peak RSS MiB | look interval ms |
| ---: | ---: | ---: | ---: |
$(printf '%s\n' "${rows[@]}")

Start to main window: best **$(calc %.3f "$best") s**, median **$(calc %.3f "$median_s") s**.
Peak memory: highest **$(calc %.1f "$peak / 1024") MiB**, median $(calc %.1f "$median_rss / 1024") MiB.

EOF
}

# ------------------------------------------------------------------- report

main() {
    check_tools
    WORK=$(mktemp -d /dev/shm/quillmarsh-run-all.XXXXXX)
    trap cleanup EXIT
    trap 'exit 1' INT TERM

    # Sections go to files first: their verdicts feed the summary above them.
    machine_section >"$WORK/machine.md"
    converter_section >"$WORK/converter.md"
    window_section >"$WORK/window.md"
    engine_section >"$WORK/engine.md"
    start_section >"$WORK/start.md"

    local report=$WORK/README.md
    {
        echo "# Quillmarsh benchmarks"
        echo
        echo "Written by \`bench/run_all.sh\` in $(calc %.0f "$(seconds_since "$started")") s; every figure below comes from that"
        echo "one run on generated data. Rerun with \`bench/run_all.sh [BIN_FOLDER]\` (default build/bin);"
        echo "\`RUNS=N\` sets the best-of count, \`MAGICK_LOOP_RUNS=N\` that of the ImageMagick loop."
        echo
        echo "## Summary"
        echo
        echo "| target | measured | result |"
        echo "| --- | --- | --- |"
        echo "| quillmarsh-convert ≥ $FLOOR_TARGET × the plain loop's speed | $FLOOR_SUMMARY | **$FLOOR_VERDICT** |"
        echo "| window batch ≤ $WINDOW_TARGET × the converter's time | $WINDOW_SUMMARY | **$WINDOW_VERDICT** |"
        echo "| twelve preview boxes ≤ $DRAW_TARGET_MS ms | $DRAW_SUMMARY | **$DRAW_VERDICT** |"
        echo "| start to main window, peak memory | $START_SUMMARY | no target |"
        echo
        cat "$WORK/machine.md"
        echo
        cat "$WORK/converter.md" "$WORK/window.md" "$WORK/engine.md" "$WORK/start.md"
    } >"$report"
    # No trailing blank line in the committed file.
    sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' "$report" >"$here/README.md"
    log "wrote $here/README.md"
}

main "$@"

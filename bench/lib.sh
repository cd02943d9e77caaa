# shellcheck shell=bash
# What every benchmark script shares: the binaries, a scratch folder in
# /dev/shm, a wait for a quiet machine, interleaved timing rounds, and data
# written as JSON lines for bench/report.py. Nothing here prints prose.
#
#   source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
#   bench_begin NAME "$@"        # [BIN_FOLDER] [DATA_FILE]
#   run_a() { ...; }  run_b() { ...; }
#   time_rounds "case name" a b
#   bench_end
#
# Settings from the environment:
#   QUICK=1        fewer files and rounds, for trying a change out
#   ROUNDS=N       rounds per case (default 9; QUICK 3)
#   LOAD_LIMIT=L   the 1-minute load above which the machine counts as busy (1.5)
#   LOAD_WAIT=S    seconds to wait for a busy machine to calm down (180; QUICK 0)

export LC_ALL=C # decimal points in $EPOCHREALTIME and printf

BENCH_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO=$(cd "$BENCH_DIR/.." && pwd)
: "${PY:=/usr/bin/python3}" # Debian's, with PIL; tests/e2e/lib.sh sets it too
QUICK=${QUICK:-0}
ROUNDS=${ROUNDS:-$([[ $QUICK == 1 ]] && echo 3 || echo 9)}
LOAD_LIMIT=${LOAD_LIMIT:-1.5}
LOAD_WAIT=${LOAD_WAIT:-$([[ $QUICK == 1 ]] && echo 0 || echo 180)}

# shellcheck source=scripts/require.sh
source "$REPO/scripts/require.sh"

BENCH_NAME='' BENCH_DATA='' BENCH_STARTED='' BIN='' WORK=''

log() { echo "${BENCH_NAME:-bench}: $*" >&2; }
die() {
    log "$*"
    exit 1
}

# Sets BIN, BENCH_DATA (appended to; default standard output) and WORK,
# then waits for the load to fall and records it.
bench_begin() { # name [bin_folder] [data_file]
    BENCH_NAME=$1
    # shellcheck disable=SC2034 # the scripts use it
    BIN=$(cd "${2:-$REPO/build/bin}" && pwd) || die "no folder ${2:-$REPO/build/bin}"
    BENCH_DATA=${3:-/dev/stdout}
    WORK=$(mktemp -d "/dev/shm/quillmarsh-$BENCH_NAME.XXXXXX")
    trap bench_cleanup EXIT
    BENCH_STARTED=$EPOCHREALTIME

    local waited=0
    while load_above_limit && ((waited < LOAD_WAIT)); do
        ((waited == 0)) && log "load $(load_now) is above $LOAD_LIMIT: waiting up to $LOAD_WAIT s"
        sleep 5
        waited=$((waited + 5))
    done
    local noisy=false
    load_above_limit && noisy=true
    emit "{\"type\": \"begin\", \"bench\": \"$BENCH_NAME\", \"load\": [$(load_now | tr ' ' ,)], \"waited_s\": $waited, \"noisy\": $noisy, \"quick\": $([[ $QUICK == 1 ]] && echo true || echo false), \"rounds\": $ROUNDS}"
}

# tests/e2e/lib.sh, when sourced, has its own cleanup: Xvfb, the program.
bench_cleanup() {
    if declare -F cleanup >/dev/null; then cleanup; fi
    rm -rf "$WORK"
}

bench_end() {
    emit "{\"type\": \"end\", \"bench\": \"$BENCH_NAME\", \"load\": [$(load_now | tr ' ' ,)], \"seconds\": $(elapsed "$BENCH_STARTED")}"
}

emit() { echo "$1" >>"$BENCH_DATA"; }

load_now() { cut -d' ' -f1-3 /proc/loadavg; }
load_above_limit() { awk -v l="$LOAD_LIMIT" '{ exit !($1 > l) }' /proc/loadavg; }
elapsed() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f", b - a }'; }

require_tools() { # path...
    local tool
    for tool in "$@"; do
        [[ -x $tool ]] || die "missing $tool: build first"
    done
}

# Runs a command with its output in $WORK/stdout and $WORK/stderr; a failure
# ends the benchmark, as a figure of a failing tool means nothing.
run_checked() {
    "$@" >"$WORK/stdout" 2>"$WORK/stderr" && return 0
    log "failed: $(cut -c1-300 <<<"$*")"
    head -5 "$WORK/stderr" >&2
    exit 1
}

# Times each label's run_LABEL once per round, taking turns: forwards in even
# rounds, backwards in odd ones (A B, B A, A B, ...), so that a machine
# getting busier or quieter weighs on every label alike and every round gives
# one ratio per pair. prepare_LABEL, when defined, runs untimed before each
# run. A run may set MEASURED to a time it measured itself (seconds), which
# then replaces the wall clock of the call.
# Emits {"type": "times", "case": ..., "seconds": {LABEL: [per round]}}.
time_rounds() { # case label...
    local name=$1 round label start i
    shift
    local -a labels=("$@") order
    local -A times=()
    # One untimed run of each first: the first run into fresh folders pays
    # for memory and caches the later ones find ready.
    for label in "${labels[@]}"; do
        declare -F "prepare_$label" >/dev/null && "prepare_$label"
        "run_$label"
    done
    for ((round = 0; round < ROUNDS; round++)); do
        order=("${labels[@]}")
        if ((round % 2)); then
            order=()
            for ((i = ${#labels[@]} - 1; i >= 0; i--)); do order+=("${labels[i]}"); done
        fi
        for label in "${order[@]}"; do
            declare -F "prepare_$label" >/dev/null && "prepare_$label"
            MEASURED=''
            start=$EPOCHREALTIME
            "run_$label"
            times[$label]+="${times[$label]:+, }${MEASURED:-$(elapsed "$start")}"
        done
    done
    local fields=''
    for label in "${labels[@]}"; do
        fields+="${fields:+, }\"$label\": [${times[$label]}]"
    done
    emit "{\"type\": \"times\", \"bench\": \"$BENCH_NAME\", \"case\": \"$name\", \"files\": ${FILES:-0}, \"seconds\": {$fields}}"
}

# System calls of one run of a command, counted by strace -c (child
# processes included), per file:
# {"type": "syscalls", "case": ..., "program": ..., "calls": {NAME: per file}}.
count_syscalls() { # case program files command...
    local name=$1 program=$2 files=$3
    shift 3
    strace -f -c -o "$WORK/strace" "$@" >/dev/null 2>"$WORK/stderr" || die "failed under strace: $(cut -c1-300 <<<"$*")"
    # strace -c rows: % time, seconds, usecs/call, calls, [errors,] syscall
    local calls
    calls=$(awk -v n="$files" '$1 ~ /^[0-9.]+$/ && $NF != "total" {
                printf "%s\"%s\": %.3f", (k++ ? ", " : ""), $NF, $4 / n }' "$WORK/strace")
    emit "{\"type\": \"syscalls\", \"bench\": \"$BENCH_NAME\", \"case\": \"$name\", \"program\": \"$program\", \"files\": $files, \"calls\": {$calls}}"
}

# Random textures (and bitmaps made from them) come from one generator.
make_data() { "$PY" "$BENCH_DIR/make_data.py" "$@" || die "make_data.py $* failed"; }

#!/usr/bin/env bash
# Runs every benchmark into a data folder and writes the report from it:
# OUT/data/*.jsonl, OUT/README.md and OUT/plots/*.png. OUT is bench/ itself,
# or with QUICK=1 (fewer files and rounds, for trying a change out) a
# scratch folder, so that a quick report is never committed by mistake.
#
#   [QUICK=1] [ROUNDS=N] [LOAD_LIMIT=L] [LOAD_WAIT=S] bench/run_all.sh [BIN_FOLDER [OUT]]
#                                                    (default: build/bin of this repository)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)
# shellcheck source=scripts/require.sh
source "$repo/scripts/require.sh"
require strace=strace Xvfb=xvfb xdotool=xdotool xwininfo=x11-utils python3:matplotlib=python3-matplotlib

bin=$(cd "${1:-$repo/build/bin}" && pwd)
if [[ ${QUICK:-0} == 1 ]]; then
    out=${2:-$(mktemp -d /tmp/quillmarsh-bench.XXXXXX)}
else
    out=${2:-$here}
fi
for tool in quillmarsh quillmarsh-convert quillmarsh_plain_loop quillmarsh_safe_loop quillmarsh_bare_minimum \
    quillmarsh_window_batch quillmarsh_preview_floor quillmarsh_engine_bench pal.bin; do
    [[ -e $bin/$tool ]] || { echo "run_all: missing $bin/$tool: build first (with Qt)" >&2; exit 1; }
done

started=$SECONDS
data=$(mktemp -d /tmp/quillmarsh-bench-data.XXXXXX)
trap 'rm -rf "$data"' EXIT
/usr/bin/python3 "$here/report.py" machine "$bin" >"$data/machine.jsonl"
for bench in convert remap window preview engine startup; do
    echo "run_all: $bench" >&2
    "$here/${bench}_bench.sh" "$bin" "$data/$bench.jsonl"
done
echo "{\"type\": \"run\", \"seconds\": $((SECONDS - started))}" >"$data/run.jsonl"
# Only a complete run replaces the data a report was made from.
mkdir -p "$out/data"
rm -f "$out"/data/*.jsonl
cp "$data"/*.jsonl "$out/data/"
/usr/bin/python3 "$here/report.py" write "$out/data" "$out"
echo "run_all: wrote $out/README.md in $((SECONDS - started)) s" >&2

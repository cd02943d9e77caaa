#!/usr/bin/env bash
# The engine's per-call figures (quillmarsh_engine_bench, Google Benchmark):
# the median and spread of its repetitions, as JSON lines (bench/lib.sh).
#
#   [QUICK=1] bench/engine_bench.sh [BIN_FOLDER [DATA_FILE]]
set -euo pipefail
# shellcheck source=bench/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

bench_begin engine "$@"
require_tools "$BIN/quillmarsh_engine_bench"
repetitions=$([[ $QUICK == 1 ]] && echo 3 || echo 9)
log "$repetitions repetitions"
run_checked "$BIN/quillmarsh_engine_bench" --benchmark_format=json --benchmark_repetitions="$repetitions" \
    --benchmark_min_time=0.1 --benchmark_out="$WORK/engine.json" --benchmark_out_format=json
# One line per benchmark: microseconds per call of every repetition.
"$PY" - "$WORK/engine.json" "$BENCH_NAME" >>"$BENCH_DATA" <<'PYEOF' || die "cannot read the benchmark's output"
import json, sys
scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("error_occurred"):
        sys.exit(f"{b['name']}: {b.get('error_message')}")
    if b.get("run_type") == "iteration":
        runs.setdefault(b["run_name"], []).append(round(b["real_time"] * scale[b["time_unit"]], 3))
for name, us in runs.items():
    print(json.dumps({"type": "engine", "bench": sys.argv[2], "case": name, "us_per_call": us}))
PYEOF
bench_end

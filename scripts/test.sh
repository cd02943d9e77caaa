#!/usr/bin/env bash
# Sets up this machine, builds everything and runs every test: the unit and
# end-to-end tests, the same under AddressSanitizer and UndefinedBehaviorSanitizer,
# a fuzzing run of the bitmap reader, and the Windows cross-build with its tests
# under wine (skipped with a note when its toolchain cannot be installed).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
fuzz_seconds=${QUILLMARSH_FUZZ_SECONDS:-60}

step() { printf '\n== %s\n' "$*"; }

step "Set-up"
scripts/setup.sh

step "Build and test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

step "Static checks (.clang-tidy) on the program's own sources"
tidy_log=$(mktemp)
sources="$PWD/(about|context_menu|engine|fade|forms|geometry|main_window|picture_import|platform|preview|scaling|tools)/.*\.cpp$"
if ! run-clang-tidy -p build -quiet -j"$jobs" "$sources" >"$tidy_log" 2>&1; then
    grep -E 'error:|warning:' "$tidy_log" | sed 's/\x1b\[[0-9;]*m//g' | sort -u
    rm -f "$tidy_log"
    exit 1
fi
rm -f "$tidy_log"
echo "no findings"

step "Build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DQUILLMARSH_SANITIZE=ON -DQUILLMARSH_BENCH=OFF \
    -DQUILLMARSH_GUI=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs"

file_fuzz_seconds=${QUILLMARSH_FILE_FUZZ_SECONDS:-10}
step "Fuzz the bitmap reader: in memory for ${fuzz_seconds} s, through files for ${file_fuzz_seconds} s"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DQUILLMARSH_FUZZ=ON \
    -DQUILLMARSH_TESTS=OFF -DQUILLMARSH_BENCH=OFF -DQUILLMARSH_GUI=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target quillmarsh_fuzz_bitmap quillmarsh_fuzz_bitmap_file
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
mkdir -p "$corpus/seeds"
build/bin/quillmarsh-convert to-bmp --out "$corpus/seeds" samples/*.xaf >/dev/null
# Both grow one corpus: what the fast run finds is where the run through real files starts.
# The in-memory target needs no more than a bitmap's headers and first rows.
# A small quarantine: on a virtual machine, page faults on ever-fresh memory,
# not the code, cost most of each input.
for run in "quillmarsh_fuzz_bitmap $fuzz_seconds 4096" "quillmarsh_fuzz_bitmap_file $file_fuzz_seconds 70000"; do
    read -r target seconds max_len <<<"$run"
    if ! ASAN_OPTIONS=quarantine_size_mb=16 build-fuzz/bin/"$target" -max_total_time="$seconds" -max_len="$max_len" \
            -print_final_stats=1 "$corpus/seeds" >"$corpus/$target.log" 2>&1; then
        tail -n 60 "$corpus/$target.log"
        exit 1
    fi
    echo "$target:"
    grep -E '^stat::number_of_executed_units|^Done' "$corpus/$target.log"
done

step "Cross-build for Windows and test under wine"
windows_status=0
scripts/windows_test.sh || windows_status=$?
if [ "$windows_status" -eq 77 ]; then
    echo "NOTE: the mingw-w64 toolchain or wine could not be installed; the Windows build was skipped."
elif [ "$windows_status" -ne 0 ]; then
    exit "$windows_status"
fi

step "All tests passed"

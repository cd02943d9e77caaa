#!/usr/bin/env bash
# Takes the README's screenshots from the end-to-end run of the real program
# under Xvfb, and copies them into docs/.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build -R 'e2e_(convert|preview_and_copy)' --output-on-failure
cp build/e2e-main-window-at-work.png docs/main-window.png
cp build/e2e-preview.png docs/preview.png
echo "docs/main-window.png and docs/preview.png are up to date"

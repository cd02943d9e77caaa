#!/usr/bin/env bash
# Sets up this machine, builds Quillmarsh and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target quillmarsh-convert

# Until the main window exists, show the converter at work on the sample textures.
out=build/sample-bitmaps
mkdir -p "$out"
build/bin/quillmarsh-convert to-bmp --out "$out" samples/*.xaf
echo "The sample textures were converted to bitmaps in $(cd "$out" && pwd)"

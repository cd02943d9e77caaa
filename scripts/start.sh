#!/usr/bin/env bash
# Sets up this machine, builds Quillmarsh and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target quillmarsh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Quillmarsh is built (build/bin/quillmarsh), but there is no display to show it on." >&2
    echo "Run this command from a desktop session, or under Xvfb (xvfb-run scripts/start.sh)." >&2
    exit 1
fi
exec build/bin/quillmarsh

#!/usr/bin/env bash
# Takes the README's screenshots from the end-to-end runs of the real
# program under Xvfb, the Linux build's and the Windows build's under wine,
# and copies them into docs/. The Windows side needs what
# scripts/windows_test.sh installs and builds (its static Qt is cached).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build -R 'e2e_(convert|preview_and_copy|painting_safety)' --output-on-failure
cp build/e2e-main-window-at-work.png docs/main-window.png
cp build/e2e-preview.png docs/preview.png
cp build/e2e-colour-question.png docs/colour-question.png
echo "docs/main-window.png, docs/preview.png and docs/colour-question.png are up to date"

qt_prefix=$(scripts/windows_qt.sh)
cmake -S . -B build-win64-gui -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DQUILLMARSH_GUI=ON -DQUILLMARSH_BENCH=OFF -DQUILLMARSH_FUZZ=OFF -DQUILLMARSH_SANITIZE=OFF \
    -DCMAKE_PREFIX_PATH="$qt_prefix" -DQUILLMARSH_LINUX_BIN="$PWD/build/bin" >/dev/null
cmake --build build-win64-gui -j"$(nproc)" --target quillmarsh
ctest --test-dir build-win64-gui -R '^e2e_windows_round_trip$' --output-on-failure
cp build-win64-gui/e2e-windows-main-window.png docs/windows-main-window.png
cp build-win64-gui/e2e-windows-preview.png docs/windows-preview.png
echo "docs/windows-main-window.png and docs/windows-preview.png are up to date"

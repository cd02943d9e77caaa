#!/usr/bin/env bash
# Cross-builds the engine, the platform layer, the batch converter and their
# tests for Windows with Debian's mingw-w64: 64-bit, run under wine64, and
# 32-bit, where compiling is the check (no 32-bit wine here). Then the window
# program for 64-bit Windows against a static Qt (scripts/windows_qt.sh builds
# it once, about 35 to 55 minutes, into a cache outside the checkout), its
# Qt Test suites under wine, and the program itself under wine on Xvfb; last,
# its installer and portable zip (cpack), installed and run under wine.
# QUILLMARSH_WINDOWS_GUI=off leaves the window program out. Installs the
# toolchain and wine when missing; safe to run again.
#
# Exit status 77: the toolchain could not be installed, so nothing was tested.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

step() { printf '\n== %s\n' "$*"; }

step "Windows toolchain and wine"
# fonts-wine: wine's Tahoma, the face Windows programs get for "MS Shell Dlg";
# without it the window program's text falls back to a serif face.
# nsis: makensis, for the installer.
packages=(cmake make googletest g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine64 fonts-wine xvfb xdotool
    x11-utils imagemagick openbox python3-pil fonts-dejavu-core nsis)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    if ! { "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q \
            && "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"; }; then
        echo "NOTE: apt-get could not install ${missing[*]}; the Windows build and tests were skipped." >&2
        exit 77
    fi
fi
# Debian's wine64 package keeps its programs out of PATH.
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
# Debian's wineserver wrapper pins -p0; the server itself takes -p for a whole run.
wineserver=$(command -v wineserver64 || echo /usr/lib/wine/wineserver64)

configure() { # build folder, toolchain file, more options
    cmake -S . -B "$1" -DCMAKE_TOOLCHAIN_FILE="cmake/$2" -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
        -DQUILLMARSH_GUI=OFF -DQUILLMARSH_BENCH=OFF -DQUILLMARSH_FUZZ=OFF -DQUILLMARSH_SANITIZE=OFF "${@:3}" >/dev/null
}

step "Build for 64-bit Windows"
started=$SECONDS
configure build-win64 mingw-w64-x86_64.cmake
cmake --build build-win64 -j"$jobs"
echo "64-bit build: $((SECONDS - started)) s"

step "Build for 32-bit Windows"
started=$SECONDS
configure build-win32 mingw-w64-i686.cmake
cmake --build build-win32 -j"$jobs"
echo "32-bit build: $((SECONDS - started)) s"

step "Test under wine64"
# A prefix of our own, so that no other wine set-up is touched; no Mono or
# Gecko is needed, so wine is not asked to install them.
export WINEPREFIX="$PWD/build-win64/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
started=$SECONDS
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$wine" wineboot -i >/dev/null 2>&1
    "$wineserver" -w # the set-up's own server lingers a moment
    echo "wine prefix made: $((SECONDS - started)) s"
fi
# One server for the whole run rather than one per test program, stopped at
# the end. Wine's own services start now, away from CTest's output pipes:
# started by a test, they would hold those open and CTest would wait forever.
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
"$wine" wineboot </dev/null >/dev/null 2>&1
started=$SECONDS
ctest --test-dir build-win64 --output-on-failure -j"$jobs"
echo "Tests under wine: $((SECONDS - started)) s"

step "Qt for Windows"
qt_status=0
qt_prefix=
if [ "${QUILLMARSH_WINDOWS_GUI:-on}" = off ]; then
    qt_status=77
    echo "NOTE: QUILLMARSH_WINDOWS_GUI=off: the window program was not built for Windows."
else
    qt_prefix=$(scripts/windows_qt.sh) || qt_status=$?
fi
if [ "$qt_status" -eq 77 ]; then
    echo "NOTE: no Qt for Windows; the window program and its tests were skipped."
    exit 0
elif [ "$qt_status" -ne 0 ]; then
    exit "$qt_status"
fi

step "Build the window program for 64-bit Windows"
started=$SECONDS
# The end-to-end tests compare the Windows program with the Linux one, which
# scripts/test.sh builds in build/ before it runs this script.
configure build-win64-gui mingw-w64-x86_64.cmake -DQUILLMARSH_GUI=ON -DCMAKE_PREFIX_PATH="$qt_prefix" \
    -DQUILLMARSH_LINUX_BIN="$PWD/build/bin"
cmake --build build-win64-gui -j"$jobs"
echo "64-bit build with the window program: $((SECONDS - started)) s"
# Each program must run from its folder alone: a DLL that comes with the
# compiler or with Qt, rather than with Windows, would have to be shipped.
for exe in build-win64-gui/bin/quillmarsh.exe build-win64-gui/bin/quillmarsh-convert.exe; do
    dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | sort -f)
    echo "$(basename "$exe"): $(stat -c %s "$exe") bytes; DLLs: $(echo $dlls)"
    for dll in $dlls; do
        if find /usr/x86_64-w64-mingw32 /usr/lib/gcc/x86_64-w64-mingw32 "$qt_prefix" -iname "$dll" | grep -q .; then
            echo "FAIL: $exe needs $dll, which Windows does not have" >&2
            exit 1
        fi
    done
done

step "Test the window program under wine64"
# The engine's and the platform layer's tests are the same programs as above.
started=$SECONDS
ctest --test-dir build-win64-gui --output-on-failure -j"$jobs" -E "^(engine|platform|trash)\$"
echo "Tests under wine: $((SECONDS - started)) s"

step "Package the window program for Windows"
# The NSIS installer and the portable zip, then both installed and run under
# wine in a prefix of their own.
started=$SECONDS
(cd build-win64-gui && cpack -G "NSIS;ZIP" >cpack.log) || { tail -n 30 build-win64-gui/cpack.log >&2; exit 1; }
echo "cpack: $((SECONDS - started)) s"
version=$(sed -n 's/^project(Quillmarsh VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
installer=build-win64-gui/Quillmarsh-$version-win64.exe
portable=build-win64-gui/Quillmarsh-$version-win64-portable.zip
for package in "$installer" "$portable"; do
    echo "$(basename "$package"): $(stat -c %s "$package") bytes"
done
started=$SECONDS
bash tests/package/windows_install.sh "$installer" "$portable"
echo "Install test under wine: $((SECONDS - started)) s"

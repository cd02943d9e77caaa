#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Quick and quiet when everything is already there; safe to run again.
set -euo pipefail

packages=(
    cmake g++ make pkg-config dpkg dpkg-dev   # the Debian package: dpkg-deb, dpkg-shlibdeps
    libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev   # libFuzzer and the sanitizer runtimes
    clang-tidy   # the static checks in .clang-tidy
    qt6-base-dev fonts-dejavu-core
    libglib2.0-dev   # GIO: the desktop's trash
    # end-to-end tests of the real program: a virtual display, real input, a
    # window manager, the clipboard, screenshots and the pictures' pixels
    xvfb xauth xdotool openbox xclip x11-apps x11-utils imagemagick python3 python3-pil
    trash-cli   # reads the trash back as file managers do
    lintian appstream binutils   # check the Debian package, its AppStream metadata and stripped programs
    strace time python3-matplotlib   # benchmarks: system-call counts, peak memory, plots
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"

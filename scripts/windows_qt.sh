#!/usr/bin/env bash
# Builds a static Qt 6.4.2 for 64-bit Windows (Core, Gui, Widgets, the Windows
# platform plugin, Test) from Debian's own qt6-base source with mingw-w64, using
# the installed Linux Qt as host tools, and installs it into a cache outside the
# checkout. A second run with the same options finds it and builds nothing.
#
#   scripts/windows_qt.sh            build when missing; prints the prefix
#   scripts/windows_qt.sh --prefix   print the prefix only, build nothing;
#                                    exit status 1 when it is not built yet
#
# Standard output carries the prefix only; progress goes to standard error.
# Exit status 77: the packages or the source could not be fetched, so
# nothing was built.
#
# QUILLMARSH_CACHE (default /var/cache/quillmarsh) holds the result, the
# downloaded source and, while it runs, the build folder (about 2 GiB).
# QUILLMARSH_QT_JOBS (default 2) and nice 10: the machine is shared.
set -euo pipefail
cd "$(dirname "$0")/.."

version=6.4.2
# Debian's orig tarball of qt6-base 6.4.2+dfsg (bookworm main).
source_tarball=qt6-base_${version}+dfsg.orig.tar.xz
source_sha256=4f14b89a9463a540fd84a6718b8519a2297119b454ef547721015a9e9019ae9e
cache=${QUILLMARSH_CACHE:-/var/cache/quillmarsh}
jobs=${QUILLMARSH_QT_JOBS:-2}

# What the result depends on. tabletevent and dynamicgl must be off: Debian's
# source leaves out the tablet header, and dynamicgl stays on without OpenGL;
# with either on, the Windows platform plugin does not compile.
toolchain='set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)'
options=(
    -DCMAKE_BUILD_TYPE=Release
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DBUILD_SHARED_LIBS=OFF
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_network=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_opengl=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_freetype=OFF
    -DFEATURE_system_doubleconversion=OFF
    -DFEATURE_tabletevent=OFF
    -DFEATURE_dynamicgl=OFF
)
# The key covers everything that shapes the result (source, toolchain,
# options), not the wording of this script, so that editing a comment does
# not cost a 35-minute rebuild.
key=$(printf '%s\n' "$source_sha256" "$toolchain" "${options[@]}" | sha256sum | cut -c1-12)
prefix=$cache/qt-$version-win64-$key

if [ "${1:-}" = --prefix ]; then
    echo "$prefix"
    [ -f "$prefix/.complete" ]
    exit
fi

step() { printf '\n== %s\n' "$*" >&2; }
# Everything but the prefix goes to standard error.
exec 3>&1 1>&2
unavailable() { echo "NOTE: $*; Qt for Windows was not built." >&2; exit 77; }

# The offscreen platform of a Windows Qt reads fonts from its lib/fonts only
# (wine keeps QT_QPA_FONTDIR from the program): the tests get DejaVu there.
fonts() {
    if [ -d /usr/share/fonts/truetype/dejavu ] && [ ! -e "$prefix/lib/fonts" ]; then
        ln -s /usr/share/fonts/truetype/dejavu "$prefix/lib/fonts"
    fi
}

if [ -f "$prefix/.complete" ]; then
    fonts
    echo "Qt for Windows: cached ($(cat "$prefix/.complete"))" >&2
    echo "$prefix" >&3
    exit 0
fi

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
apt() { DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 "$@"; }

step "Packages for building Qt"
packages=(cmake ninja-build perl xz-utils g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools fonts-dejavu-core)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    { apt update -q && apt install -y -q --no-install-recommends "${missing[@]}"; } ||
        unavailable "apt-get could not install ${missing[*]}"
fi
host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
case $host_version in
    "$version"+*) ;;
    *) echo "The host tools are Qt $host_version; they must be Qt $version like the source." >&2; exit 1 ;;
esac

"${sudo[@]}" mkdir -p "$cache"
"${sudo[@]}" chown "$(id -u):$(id -g)" "$cache"
mkdir -p "$cache/src"
# One build at a time per cache: a second run waits, then finds the result.
exec 9>"$cache/qt-$key.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
    echo "$prefix" >&3
    exit 0
fi

step "Debian's qt6-base source"
tarball=$cache/src/$source_tarball
if [ ! -f "$tarball" ] || ! echo "$source_sha256  $tarball" | sha256sum -c --quiet 2>/dev/null; then
    if ! apt-cache showsrc qt6-base 2>/dev/null | grep -q "^Package: qt6-base"; then
        list=/etc/apt/sources.list.d/quillmarsh-deb-src.sources
        printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm' \
            'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
            "${sudo[@]}" tee "$list" >/dev/null
        apt update -q || unavailable "apt-get update failed"
    fi
    # apt checks the files against the signed Sources index; the pinned
    # checksum below makes sure it is the release this key was made for.
    (cd "$cache/src" && apt-get source --download-only qt6-base="$(apt-cache showsrc qt6-base |
        awk '/^Version: 6\.4\.2/ {print $2; exit}')") || unavailable "Debian's qt6-base source could not be fetched"
fi
echo "$source_sha256  $tarball" | sha256sum -c --quiet

started=$SECONDS
build=$cache/build-qt-$key
rm -rf "$build" "$prefix"
mkdir -p "$build"
step "Unpack"
tar -xf "$tarball" -C "$build"
source_dir=$(find "$build" -mindepth 1 -maxdepth 1 -type d -name 'qtbase-*' | head -n 1)
printf '%s\n' "$toolchain" >"$build/toolchain.cmake"

step "Configure"
nice -n 10 cmake -S "$source_dir" -B "$build/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$build/toolchain.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}"

step "Build with $jobs jobs (about 35 minutes on two cores)"
nice -n 10 cmake --build "$build/build" --parallel "$jobs"
cmake --install "$build/build" >/dev/null

# Processor time of everything this script ran and waited for: the user and
# system times of its children in /proc (`times` in a pipe would report the
# pipe's subshell instead).
cpu=$(awk -v ticks="$(getconf CLK_TCK)" '{ printf "%d", ($16 + $17) / ticks }' "/proc/$$/stat")
wall=$((SECONDS - started))
summary="built $(date -u +%Y-%m-%dT%H:%MZ) in $((wall / 60)) min $((wall % 60)) s wall, $((cpu / 60)) min processor"
rm -rf "$build"
fonts
echo "$summary" >"$prefix/.complete"
echo "Qt for Windows: $summary" >&2
echo "$prefix" >&3

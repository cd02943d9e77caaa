#!/usr/bin/env bash
# Installs the build the two ways users get it, and runs what was installed:
#   portable folder  `cmake --install`: stripped programs, the palette and the
#                    settings beside them, manual pages, icons, metadata;
#   Debian package   cpack, checked by lintian, unpacked into a scratch root and
#                    run as an ordinary user (nobody): the program's folder
#                    cannot be written, so the settings go to the user's
#                    configuration folder, and a pal.bin there wins.
#
#   bash tests/package/package_test.sh BUILD_FOLDER
set -euo pipefail

build=$(cd "${1:?usage: package_test.sh BUILD_FOLDER}" && pwd)
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# The Xvfb, window and Exit helpers of the end-to-end tests.
# shellcheck source=../e2e/lib.sh
source "$repo/tests/e2e/lib.sh"
require cpack=cmake dpkg-deb=dpkg dpkg-shlibdeps=dpkg-dev lintian=lintian appstreamcli=appstream \
    readelf=binutils Xvfb=xvfb xdotool=xdotool trash-restore=trash-cli
scratch=$(mktemp -d)
chmod 755 "$scratch" # the ordinary user reaches the unpacked package through it
STATE_DIR=$scratch/state
mkdir "$STATE_DIR"
trap 'cleanup; rm -rf "$scratch"' EXIT
# Where the programs start, readable by the ordinary user too.
work=$scratch/work
mkdir "$work"
cp "$repo"/samples/*.xaf "$work/"
chmod -R a+rX "$work"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "no project version in $build/CMakeCache.txt"
echo "version $version"

# Converts one sample with the installed converter; its bitmap's colour table
# must be the palette named, its pixels the texture's.
check_converter() { # prefix label palette [user]
    local prefix=$1 out=$scratch/out-$2 palette=$3
    mkdir -p "$out"
    chmod 777 "$out"
    as_user "${4:-}" "$prefix/bin/quillmarsh-convert" to-bmp --out "$out" "$work/tail.xaf" >/dev/null \
        || fail "$2: the installed converter failed"
    [[ $(stat -c %s "$out/tail.xaf.BMP") == 66614 ]] || fail "$2: wrong bitmap size"
    cmp -s -i 54:0 -n 1024 "$out/tail.xaf.BMP" "$palette" || fail "$2: the bitmap's colours are not $palette"
    cmp -s -i 1078:0 "$out/tail.xaf.BMP" "$repo/samples/tail.xaf" || fail "$2: wrong pixels"
    # An 8-bit bitmap is read by the image library the converter opens from its folder.
    as_user "${4:-}" "$prefix/bin/quillmarsh-convert" to-texture --remap --palette "$palette" --out "$out" \
        "$out/tail.xaf.BMP" >/dev/null || fail "$2: the installed converter cannot remap colours"
    cmp -s "$out/tail.xaf" "$repo/samples/tail.xaf" || fail "$2: the remapped texture differs"
}

# Runs a command as root (no user given) or as nobody with a clean
# environment whose home is $home.
as_user() { # user command...
    local user=$1
    shift
    if [[ -z $user ]]; then
        "$@"
    else
        (cd "$work" && setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env \
            env HOME="$home" XDG_CONFIG_HOME="$home/.config" "$@")
    fi
}

# The installed program comes up and keeps running until it is stopped.
check_program_starts() {
    local prefix=$1 status=0
    local runtime=$scratch/xdg-$2
    mkdir -m 700 "$runtime"
    (cd "$scratch" && XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=offscreen \
        timeout 3 "$prefix/bin/quillmarsh" >"$scratch/$2.log" 2>&1) || status=$?
    [[ $status == 124 ]] || { cat "$scratch/$2.log" >&2; fail "$2: the program ended with $status instead of running"; }
}

# The exact --version output of both programs.
check_versions() { # prefix label settings settings_note palette [user]
    local prefix=$1 label=$2 expected got
    # No display and no Qt platform: --version must not need a window.
    got=$(as_user "${6:-}" env -u DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/quillmarsh" --version) ||
        fail "$label: quillmarsh --version failed"
    expected="quillmarsh $version
Settings file: $3$4
Palette: $5"
    [[ $got == "$expected" ]] || fail "$label: quillmarsh --version printed:
$got
expected:
$expected"
    got=$(as_user "${6:-}" "$prefix/bin/quillmarsh-convert" --version) || fail "$label: quillmarsh-convert --version failed"
    expected="quillmarsh-convert $version
Palette: $5"
    [[ $got == "$expected" ]] || fail "$label: quillmarsh-convert --version printed:
$got
expected:
$expected"
}

check_help() { # prefix
    local got
    got=$(env -u DISPLAY -u QT_QPA_PLATFORM "$1/bin/quillmarsh" --help) || fail "quillmarsh --help failed"
    [[ $got == "usage: quillmarsh [--help | --version]"* && $got == *"ignores any it is given"* ]] ||
        fail "quillmarsh --help printed: $got"
    got=$("$1/bin/quillmarsh-convert" --help) || fail "quillmarsh-convert --help failed"
    [[ $got == "usage: quillmarsh-convert to-bmp"* && $got == *"--help | --version"* ]] ||
        fail "quillmarsh-convert --help printed: $got"
}

# Everything both installs hold besides the programs.
check_layout() { # prefix label
    local file size
    for file in lib/quillmarsh/quillmarsh lib/quillmarsh/quillmarsh-convert lib/quillmarsh/quillmarsh-image-library.so \
        lib/quillmarsh/pal.bin \
        lib/quillmarsh/samples/tail.xaf share/applications/quillmarsh.desktop \
        share/metainfo/org.quillmarsh.quillmarsh.metainfo.xml \
        share/man/man1/quillmarsh.1.gz share/man/man1/quillmarsh-convert.1.gz \
        share/doc/quillmarsh/copyright share/doc/quillmarsh/changelog.gz \
        share/bash-completion/completions/quillmarsh-convert; do
        [[ -e $1/$file ]] || fail "$2: $file is missing"
    done
    for size in 16 32 48 64 128 256; do
        file=$1/share/icons/hicolor/${size}x$size/apps/quillmarsh.png
        [[ -e $file ]] || fail "$2: no ${size}px icon"
        [[ $(od --endian=big -An -tu4 -j16 -N8 "$file" | tr -s ' ') == " $size $size" ]] ||
            fail "$2: the ${size}px icon is not $size x $size"
    done
    # The version set once in CMake reaches the manual pages and the metadata.
    [[ $(zcat "$1/share/man/man1/quillmarsh.1.gz" | sed -n 1p) == ".TH QUILLMARSH 1 "*"\"Quillmarsh $version\""* ]] ||
        fail "$2: the manual page does not name version $version"
    grep -q "<release version=\"$version\"" "$1/share/metainfo/org.quillmarsh.quillmarsh.metainfo.xml" ||
        fail "$2: the metadata does not name version $version"
    [[ $(zcat "$1/share/doc/quillmarsh/changelog.gz") == "quillmarsh ($version) "* ]] ||
        fail "$2: the changelog does not start with version $version"
}

check_stripped() { # prefix label
    local program
    for program in quillmarsh quillmarsh-convert quillmarsh-image-library.so; do
        readelf -S --wide "$1/lib/quillmarsh/$program" | grep -q ' \.symtab ' && fail "$2: $program is not stripped"
    done
    return 0
}

echo "portable folder: cmake --install"
cmake --install "$build" --prefix "$scratch/portable" >/dev/null
portable=$scratch/portable
check_layout "$portable" portable
check_stripped "$portable" portable
check_help "$portable"
check_versions "$portable" portable "$portable/lib/quillmarsh/plovrid.ini" \
    " (none yet: the next start is a first run)" "$portable/lib/quillmarsh/pal.bin"
check_converter "$portable" portable "$portable/lib/quillmarsh/pal.bin"
check_program_starts "$portable" portable
# The folder can be moved as a whole: its launchers are relative links.
mv "$scratch/portable" "$scratch/moved"
check_converter "$scratch/moved" moved "$scratch/moved/lib/quillmarsh/pal.bin"

echo "Debian package: cpack, lintian"
(cd "$build" && cpack -G DEB -B "$scratch/deb" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
package=$(ls "$scratch"/deb/quillmarsh_*.deb)
[[ $(dpkg-deb --field "$package" Depends) == *libqt6widgets6* ]] || fail "the package does not depend on Qt"
[[ $(dpkg-deb --field "$package" Version) == "$version" ]] || fail "the package's version is not $version"
[[ $(dpkg-deb --field "$package" Maintainer) == "Quillmarsh maintainers <maintainers@quillmarsh.org>" ]] ||
    fail "the package's maintainer is $(dpkg-deb --field "$package" Maintainer)"
# Errors fail the test; the warnings left are printed for the log.
lintian --fail-on error "$package" >"$scratch/lintian.log" 2>&1 ||
    { cat "$scratch/lintian.log" >&2; fail "lintian reports errors"; }
sed 's/^/  lintian: /' "$scratch/lintian.log"

echo "Debian package: unpacked, run as an ordinary user"
dpkg-deb -x "$package" "$scratch/root"
system=$scratch/root/usr
check_layout "$system" package
appstreamcli validate --no-net "$system/share/metainfo/org.quillmarsh.quillmarsh.metainfo.xml" >"$scratch/appstream.log" 2>&1 ||
    { cat "$scratch/appstream.log" >&2; fail "appstreamcli rejects the metadata"; }
home=$scratch/home
mkdir "$home"
chown nobody:nogroup "$home"
config=$home/.config/quillmarsh
check_versions "$system" package "$config/plovrid.ini" " (none yet: the next start is a first run)" \
    "$system/lib/quillmarsh/pal.bin" nobody
check_converter "$system" package "$system/lib/quillmarsh/pal.bin" nobody

# A palette of the user's own, unlike the packaged one, wins over it.
as_user nobody mkdir -p "$config"
/usr/bin/python3 -c 'import sys; sys.stdout.buffer.write(bytes((7 * i + 3) % 256 for i in range(1024)))' >"$scratch/own-pal.bin"
as_user nobody cp "$scratch/own-pal.bin" "$config/pal.bin"
cmp -s "$config/pal.bin" "$system/lib/quillmarsh/pal.bin" && fail "the user's palette is the packaged one"
check_versions "$system" "own palette" "$config/plovrid.ini" " (none yet: the next start is a first run)" \
    "$config/pal.bin" nobody
check_converter "$system" "own-palette" "$config/pal.bin" nobody

# Two runs of the window as nobody under Xvfb: the first shows the splash and
# its Exit writes the settings into the configuration folder; the second
# starts from them without a splash.
runtime=$scratch/runtime
mkdir -m 700 "$runtime"
chown nobody:nogroup "$runtime"
start_app_as_user() {
    (cd "$work" && exec setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env \
        env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$runtime" DISPLAY="$DISPLAY" \
        DBUS_SESSION_BUS_ADDRESS=disabled: QT_QPA_PLATFORM=xcb "$system/bin/quillmarsh") >"$STATE_DIR/app.log" 2>&1 &
    APP_PID=$!
}
start_xvfb
start_app_as_user
wait_main_window
press_exit
[[ -f $config/plovrid.ini ]] || fail "Exit did not write $config/plovrid.ini"
[[ ! -e $system/lib/quillmarsh/plovrid.ini ]] || fail "a settings file appeared beside the installed program"
[[ $(head -1 "$config/plovrid.ini" | tr -d '\r') == "$(windows_path "$work")" ]] ||
    fail "the settings do not hold the starting folder: $(head -1 "$config/plovrid.ini")"
grep -q "Version 1.0B" "$config/plovrid.ini" || fail "the settings file's banner changed"
cp "$config/plovrid.ini" "$scratch/first.ini"
check_versions "$system" "after Exit" "$config/plovrid.ini" "" "$config/pal.bin" nobody
start_app_as_user
wait_main_window no_splash
press_exit
cmp -s "$scratch/first.ini" "$config/plovrid.ini" || fail "the second run changed the settings"

# A third run converts over an older painting. The account is still a fresh
# one for the trash (no ~/.local/share): the painting lands in a trash made
# for it, and a freedesktop tool restores it.
[[ ! -e $home/.local ]] || fail "the window made $home/.local before it replaced anything"
paint=$scratch/paint
mkdir "$paint"
"$build/bin/quillmarsh-convert" to-bmp --palette "$system/lib/quillmarsh/pal.bin" --out "$paint" \
    "$repo/samples/wing_top.xaf" >/dev/null
mv "$paint/wing_top.xaf.BMP" "$paint/tail.xaf.BMP"
cp "$paint/tail.xaf.BMP" "$scratch/older.BMP"
chown -R nobody:nogroup "$paint"
printf '%s\r\n' "$(windows_path "$work")" "$(windows_path "$paint")" 1 "" >"$config/plovrid.ini"
chown nobody:nogroup "$config/plovrid.ini"
start_app_as_user
wait_main_window no_splash
xdo mousemove --window "$MAIN_ID" 60 $((12 + 3 * 17 + 8)) click 1 # tail.xaf, the fourth texture
xdo windowfocus --sync "$MAIN_ID"
xdo key alt+b
for _ in $(seq 50); do
    cmp -s "$paint/tail.xaf.BMP" "$scratch/older.BMP" || break
    sleep "$POLL"
done
press_exit
trashed=$home/.local/share/Trash/files/tail.xaf.BMP
cmp -s "$trashed" "$scratch/older.BMP" || fail "the replaced painting is not in $trashed"
as_user nobody mv "$paint/tail.xaf.BMP" "$paint/new.BMP"
as_user nobody sh -c 'echo 0 | trash-restore "$1"' sh "$paint" >"$scratch/restore.log" 2>&1 ||
    { cat "$scratch/restore.log" >&2; fail "trash-restore failed"; }
cmp -s "$paint/tail.xaf.BMP" "$scratch/older.BMP" || fail "trash-restore did not bring the painting back"
echo "the replaced painting was in the fresh account's trash and came back"
echo "PASS"

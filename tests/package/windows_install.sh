#!/usr/bin/env bash
# What Windows users download, used as they use it, under wine on Xvfb:
#   installer     silent install (/S) into a fresh wine prefix: the files under
#                 Program Files, the Start-menu shortcut, the entry in the list
#                 of programs; the installed converter round-trips a texture,
#                 the installed program starts and Exit writes its settings
#                 where --version says; the silent uninstall then leaves
#                 nothing but those settings;
#   portable zip  unpacked into a folder with a space in its name, run from
#                 there: Exit writes the settings beside the program.
# scripts/windows_test.sh runs it after cpack in the window program's build.
#
#   bash tests/package/windows_install.sh Quillmarsh-V-win64.exe Quillmarsh-V-win64-portable.zip
set -euo pipefail

# shellcheck source=../e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
if [[ $# -ne 2 || ! -f $1 || ! -f $2 ]]; then
    echo "usage: $0 <installer .exe> <portable .zip>" >&2
    exit 2
fi
require Xvfb=xvfb xdotool=xdotool
require_wine

INSTALLER=$(cd "$(dirname "$1")" && pwd -P)/$(basename "$1")
ZIP=$(cd "$(dirname "$2")" && pwd -P)/$(basename "$2")
[[ $(basename "$INSTALLER") =~ ^Quillmarsh-([0-9]+\.[0-9]+\.[0-9]+)-win64\.exe$ ]] ||
    { echo "$0: $INSTALLER is not named Quillmarsh-VERSION-win64.exe" >&2; exit 2; }
VERSION=${BASH_REMATCH[1]}
REPO=$(cd "$E2E_DIR/../.." && pwd -P)
PUBLISHER=$(sed -n 's/^Copyright: [0-9]* \([^<]*[^< ]\) <.*/\1/p' "$REPO/packaging/copyright" | head -n 1)

trap stop_wine EXIT
temp_dir STATE_DIR
temp_dir WORK_DIR
temp_dir PREFIX_DIR
temp_dir PORTABLE_DIR
# winemenubuilder would copy the Start menu into the desktop's menus of
# whoever runs the test.
export WINEPREFIX=$PREFIX_DIR WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
DRIVE_C=$WINEPREFIX/drive_c
INSTALL_WIN='C:\Program Files\Quillmarsh'
INSTALL_DIR="$DRIVE_C/Program Files/Quillmarsh"
START_MENU="$DRIVE_C/ProgramData/Microsoft/Windows/Start Menu/Programs"
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillmarsh'

# The sorted relative names of the files under a folder.
files_in() { (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }
# What both packages hold.
PROGRAM_FILES=$({ printf '%s\n' quillmarsh.exe quillmarsh-convert.exe pal.bin copyright.txt changelog.txt
    find "$SAMPLES" -maxdepth 1 -name '*.xaf' -printf 'samples/%f\n'; } | LC_ALL=C sort)

# Runs the program from WORK_DIR and exits it; the 11-line settings file
# must then be at the given path, and only there.
run_and_exit() { # program (Windows or Linux path) settings-file
    wine_run_and_exit "$1"
    [[ -f $2 ]] || fail "Exit wrote no $2"
    [[ $(grep -c $'\r$' "$2") -eq 11 ]] || fail "$2 does not hold 11 CR LF lines"
    [[ ! -e $WORK_DIR/$SETTINGS ]] || fail "$SETTINGS was written to the working folder"
}

# The settings file --version names, as a Linux path.
settings_file_of() { # program
    local said windows
    said=$(cd "$WORK_DIR" && "$wine" "$1" --version 2>&1 | tr -d '\r') || fail "$1 --version failed: $said"
    windows=$(sed -n 's/^Settings file: \(.*\.ini\)\( (.*)\)\?$/\1/p' <<<"$said")
    [[ -n $windows ]] || fail "$1 --version names no settings file: $said"
    # C: is a link in dosdevices: the real folder is drive_c.
    realpath -m "$("$wine" winepath -u "$windows" 2>/dev/null | tr -d '\r')"
}

# ------------------------------------------------------------ the installer
python3 "$REPO/tests/package/windows_resources.py" "$VERSION" --icon "$REPO/resources/icon.ico" "$INSTALLER" ||
    fail "the installer's version or icon is wrong"

start_xvfb
make_wine_prefix

started=$SECONDS
"$wine" "$INSTALLER" /S >"$STATE_DIR/install.log" 2>&1 || fail "the silent install failed: $(tail -n 5 "$STATE_DIR/install.log")"
note "installed in $((SECONDS - started)) s"
[[ -d $INSTALL_DIR ]] || fail "nothing installed under $INSTALL_WIN"
expected=$(printf '%s\nUninstall.exe\n' "$PROGRAM_FILES" | LC_ALL=C sort)
[[ $(files_in "$INSTALL_DIR") == "$expected" ]] ||
    fail "$INSTALL_WIN holds: $(files_in "$INSTALL_DIR" | tr '\n' ' '); expected: $(tr '\n' ' ' <<<"$expected")"
cmp -s "$INSTALL_DIR/pal.bin" "$SAMPLES/pal.bin" || fail "the installed pal.bin is not the sample palette"
python3 "$REPO/tests/package/windows_resources.py" "$VERSION" --icon "$REPO/resources/icon.ico" \
    "$INSTALL_DIR/quillmarsh.exe" "$INSTALL_DIR/quillmarsh-convert.exe" || fail "an installed program's version or icon is wrong"
note "files under $INSTALL_WIN: $(files_in "$INSTALL_DIR" | wc -l), as expected"

# The shortcut: a Quillmarsh folder in the Start menu of all users, holding
# one to the program (shell links keep the target in ANSI or UTF-16 text).
shortcut=$START_MENU/Quillmarsh/Quillmarsh.lnk
[[ -f $shortcut ]] || fail "no Start-menu shortcut: $(cd "$START_MENU" && find . | tr '\n' ' ')"
LC_ALL=C grep -qaF 'quillmarsh.exe' "$shortcut" ||
    iconv -f UTF-16LE -t UTF-8 <"$shortcut" 2>/dev/null | LC_ALL=C grep -qaF 'quillmarsh.exe' ||
    fail "the Start-menu shortcut does not lead to quillmarsh.exe"
note "Start menu: Quillmarsh\\Quillmarsh.lnk"

# The entry in the list of programs (Settings > Apps, or Programs and Features).
registry_value() { # name
    "$wine" reg query "$UNINSTALL_KEY" /v "$1" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}
declare -A wanted=(
    [DisplayName]=Quillmarsh
    [DisplayVersion]=$VERSION
    [Publisher]=$PUBLISHER
    [DisplayIcon]="$INSTALL_WIN\\quillmarsh.exe"
    [UninstallString]="\"$INSTALL_WIN\\Uninstall.exe\""
)
for name in "${!wanted[@]}"; do
    value=$(registry_value "$name")
    [[ $value == "${wanted[$name]}" ]] || fail "$UNINSTALL_KEY $name is '$value', expected '${wanted[$name]}'"
done
note "uninstall entry: Quillmarsh $VERSION by $PUBLISHER"

# Installing again, as a newer version would, runs the installed uninstaller
# first and ends with the same files.
"$wine" "$INSTALLER" /S >"$STATE_DIR/install.log" 2>&1 || fail "installing again failed: $(tail -n 5 "$STATE_DIR/install.log")"
[[ $(files_in "$INSTALL_DIR") == "$(printf '%s\nUninstall.exe\n' "$PROGRAM_FILES" | LC_ALL=C sort)" ]] ||
    fail "after installing again, $INSTALL_WIN holds: $(files_in "$INSTALL_DIR" | tr '\n' ' ')"
[[ $(registry_value DisplayVersion) == "$VERSION" ]] || fail "installing again lost the uninstall entry"
note "installed again over the first"

# The installed converter: a sample texture to a bitmap and back, byte for byte.
cp "$SAMPLES/tail.xaf" "$WORK_DIR/"
mkdir "$WORK_DIR/bmp" "$WORK_DIR/back"
(cd "$WORK_DIR" && "$wine" "$INSTALL_WIN\\quillmarsh-convert.exe" to-bmp --out bmp tail.xaf &&
    "$wine" "$INSTALL_WIN\\quillmarsh-convert.exe" to-texture --out back 'bmp\tail.xaf.BMP') \
    >"$STATE_DIR/convert.log" 2>&1 || fail "the installed converter failed: $(tail -n 5 "$STATE_DIR/convert.log")"
[[ -f $WORK_DIR/bmp/tail.xaf.BMP ]] || fail "no bitmap written: $(cat "$STATE_DIR/convert.log")"
cmp -s "$WORK_DIR/back/tail.xaf" "$SAMPLES/tail.xaf" || fail "the texture did not come back byte for byte"
rm -r "${WORK_DIR:?}"/*
note "installed converter: tail.xaf to BMP and back, byte for byte"

# The installed program, started as the shortcut starts it. Where the
# settings go depends on whether the folder can be written (under wine
# it can): --version says which, Exit must write there.
installed_settings=$(settings_file_of "$INSTALL_WIN\\quillmarsh.exe")
note "installed program's settings: $installed_settings"
run_and_exit "$INSTALL_WIN\\quillmarsh.exe" "$installed_settings"
note "installed program: Exit wrote $SETTINGS"

# The uninstaller copies itself away and returns at once unless _?= names
# the folder it runs in; that way it cannot remove itself, so we do. _?=
# must come last and unquoted, spaces and all, which wine's quoting of its
# arguments would break: a batch file passes the command line as written.
started=$SECONDS
printf '@"%s\\Uninstall.exe" /S _?=%s\r\n@exit /b %%errorlevel%%\r\n' "$INSTALL_WIN" "$INSTALL_WIN" >"$STATE_DIR/uninstall.bat"
"$wine" cmd /c "$(windows_path "$STATE_DIR/uninstall.bat")" >"$STATE_DIR/uninstall.log" 2>&1 ||
    fail "the silent uninstall failed: $(tail -n 5 "$STATE_DIR/uninstall.log")"
rm -f "$INSTALL_DIR/Uninstall.exe"
note "uninstalled in $((SECONDS - started)) s"
left=
if [[ -d $INSTALL_DIR ]]; then
    left=$(files_in "$INSTALL_DIR")
fi
expected=
[[ $installed_settings == "$INSTALL_DIR/"* ]] && expected=$(basename "$installed_settings")
[[ $left == "$expected" ]] || fail "$INSTALL_WIN still holds: $(tr '\n' ' ' <<<"$left") (only '$expected' may stay)"
[[ -f $installed_settings ]] || fail "the uninstall removed the user's $installed_settings"
[[ ! -e $START_MENU/Quillmarsh ]] || fail "the Start-menu folder is still there: $(files_in "$START_MENU/Quillmarsh" | tr '\n' ' ')"
if "$wine" reg query "$UNINSTALL_KEY" >/dev/null 2>&1; then
    fail "$UNINSTALL_KEY is still in the registry"
fi
if "$wine" reg query "HKLM\\Software\\$PUBLISHER\\Quillmarsh" >/dev/null 2>&1; then
    fail "HKLM\\Software\\$PUBLISHER\\Quillmarsh is still in the registry"
fi
note "uninstall left only $SETTINGS"

# ------------------------------------------------------------ the portable zip
portable_parent="$PORTABLE_DIR/Portable Apps"
mkdir "$portable_parent"
python3 -m zipfile -e "$ZIP" "$portable_parent"
top=$(ls -A "$portable_parent")
[[ $top == "$(basename "$ZIP" .zip)" ]] || fail "the zip's top folders are '$top', expected $(basename "$ZIP" .zip)"
portable=$portable_parent/$top
[[ $(files_in "$portable") == "$PROGRAM_FILES" ]] ||
    fail "the zip holds: $(files_in "$portable" | tr '\n' ' '); expected: $(tr '\n' ' ' <<<"$PROGRAM_FILES")"
python3 "$REPO/tests/package/windows_resources.py" "$VERSION" --icon "$REPO/resources/icon.ico" \
    "$portable/quillmarsh.exe" "$portable/quillmarsh-convert.exe" || fail "a portable program's version or icon is wrong"
portable_settings=$(settings_file_of "$portable/quillmarsh.exe")
[[ $portable_settings == "$portable/$SETTINGS" ]] ||
    fail "the portable program would keep its settings in $portable_settings, not beside itself"
run_and_exit "$portable/quillmarsh.exe" "$portable/$SETTINGS"
appdata=$DRIVE_C/users/$(id -un)/AppData/Roaming/Quillmarsh
[[ ! -e $appdata/$SETTINGS ]] || fail "the portable program also wrote $appdata/$SETTINGS"
note "portable folder '$top' under 'Portable Apps': Exit wrote $SETTINGS beside the program"

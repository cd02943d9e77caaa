# shellcheck shell=bash
# Stops a script at its start, naming the Debian packages to install, when a
# tool it uses is missing; scripts/setup.sh installs every one of them.
#
#   source scripts/require.sh
#   require Xvfb=xvfb /usr/bin/convert=imagemagick python3:PIL=python3-pil
#
# A tool is a command on PATH, an absolute path, or python3:MODULE, a module
# of Debian's /usr/bin/python3 (the python3 on PATH may be another one).
require() {
    local entry tool package missing=()
    for entry in "$@"; do
        tool=${entry%=*}
        package=${entry##*=}
        case $tool in
            python3:*) /usr/bin/python3 -c "import ${tool#python3:}" 2>/dev/null || missing+=("$package") ;;
            /*) [[ -x $tool ]] || missing+=("$package") ;;
            *) command -v "$tool" >/dev/null || missing+=("$package") ;;
        esac
    done
    if ((${#missing[@]})); then
        echo "$(basename "$0"): missing Debian packages: ${missing[*]}" >&2
        echo "Run scripts/setup.sh, or: apt-get install ${missing[*]}" >&2
        exit 1
    fi
}

#!/usr/bin/env bash
# Runs a Qt Test program of a Windows cross build under wine. Wine keeps
# QT_QPA_PLATFORM out of a program's environment, so the platform goes as an
# argument; and what Qt Test writes to standard output is lost there, so it
# writes to a file, shown afterwards.
# Usage: run_qt_test.sh WINE PROGRAM [TEST ARGUMENTS...]
set -uo pipefail
wine=$1 program=$2
shift 2
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$wine" "$program" -platform offscreen -o "Z:${log//\//\\},txt" "$@"
status=$?
cat "$log"
exit "$status"

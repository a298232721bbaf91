#!/usr/bin/env bash
# Runs a Windows program of the x86_64 build under wine64 in the project's
# private prefix. CTest uses it as the cross-compiling emulator.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export WINEPREFIX=${WINEPREFIX:-$here/../build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# The program's output goes through files: a Wine desktop process that the
# program happens to start inherits its output and holds it open until the
# last window of the session closes, and a reader of a pipe would wait for it.
# A caller that sends the output to files itself and reads it as it comes
# sets ORB_WINE_DIRECT=1.
[ "${ORB_WINE_DIRECT:-}" = 1 ] && exec /usr/lib/wine/wine64 "$@"
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
/usr/lib/wine/wine64 "$@" >"$out" 2>"$err"
status=$?
cat "$out"
cat "$err" >&2
exit $status

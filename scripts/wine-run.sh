#!/usr/bin/env bash
# Runs a Windows program of the x86_64 build under wine64. CTest uses it as the
# cross-compiling emulator, often and side by side: sourcing lib.sh starts no
# program. A Wine prefix, debug channels or DLL overrides the caller sets are
# kept (the end-to-end test gives each case a copy of the prefix of its own);
# lib.sh's stand for the rest.
given_prefix=${WINEPREFIX:-} given_debug=${WINEDEBUG:-} given_overrides=${WINEDLLOVERRIDES:-}
here=${BASH_SOURCE[0]%/*}
[ "$here" = "${BASH_SOURCE[0]}" ] && here=.
source "$here/lib.sh"
export WINEPREFIX=${given_prefix:-$WINEPREFIX}
export WINEDEBUG=${given_debug:-$WINEDEBUG}
export WINEDLLOVERRIDES=${given_overrides:-$WINEDLLOVERRIDES}
# The program's output goes through files: a Wine desktop process that the
# program happens to start inherits its output and holds it open until the
# last window of the session closes, and a reader of a pipe would wait for it.
# A caller that sends the output to files itself and reads it as it comes
# sets ORB_WINE_DIRECT=1.
[ "${ORB_WINE_DIRECT:-}" = 1 ] && exec "$WINE" "$@"
# A program that does not end is stopped before CTest's limit (600 s) would
# stop this script too, so that what it printed is shown.
limit=${ORB_WINE_LIMIT:-570}
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
run() {
    local start=$SECONDS
    status=0
    timeout --kill-after=10 "$limit" "$WINE" "$@" >"$out" 2>"$err" || status=$?
    seconds=$((SECONDS - start))
}
run "$@"
# Every program run here prints before it does anything (GoogleTest flushes
# its first lines at once). One that failed without a byte on either stream
# never got to its own code: Wine did not start it. That is asked again, once.
if [ $status -ne 0 ] && [ ! -s "$out" ] && [ ! -s "$err" ]; then
    echo "wine-run.sh: $1 ended with status $status after $seconds s without printing anything:" \
         "Wine did not start it; starting it again" >&2
    run "$@"
fi
cat "$out"
cat "$err" >&2
# Wine's server kills (SIGKILL) a process whose Unix side has not gone a
# second after its last thread ended; on a busy machine that happens to a
# program that has finished. Its tests count when GoogleTest had printed
# its summary and no failure: the program's own verdict.
finished_and_passed() {
    grep -q '^\[==========\] [0-9]* tests\? from .* ran\.' "$out" &&
        grep -q '^\[  PASSED  \]' "$out" && ! grep -q '^\[  FAILED  \]' "$out"
}
if [ $status -eq 124 ] || { [ $status -eq 137 ] && [ "$seconds" -ge "$limit" ]; }; then
    echo "wine-run.sh: $1 did not end within $limit s and was stopped" >&2
elif [ $status -eq 137 ] && finished_and_passed; then
    echo "wine-run.sh: $1 was killed (SIGKILL) after $seconds s, once GoogleTest had printed" \
         "that all its tests passed: taken as passed" >&2
    status=0
elif [ $status -eq 137 ]; then
    echo "wine-run.sh: $1 was killed (SIGKILL) after $seconds s, before its limit of $limit s" >&2
elif [ $status -ne 0 ] && [ ! -s "$out" ] && [ ! -s "$err" ]; then
    echo "wine-run.sh: $1 ended with status $status after $seconds s without printing anything" >&2
fi
exit $status

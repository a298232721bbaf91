#!/usr/bin/env bash
# Runs in the i386 guest (scripts/i386-guest.sh), which test.sh boots for it:
# the i686 build's tests under 32-bit Wine. test.sh has prepared
# build/i686/ (the release programs, the meter folders, the x86_64
# inspector's listings).
#   i686-tests.sh [--all]
# By default the programs labelled i686 in their CMakeLists (orb_test's
# I686: what the word size can change) and three end-to-end cases; --all:
# every i686 test program and every case.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

I686_E2E_CASES=(import_with_raw host_error_on_2 no_fitting_slot)

out=$BUILD/i686
export WINEPREFIX=/opt/wineprefix  # made when the guest was built
export TZ=UTC
# Names beyond ASCII as on the machines that run the x86_64 tests.
export LANG=C.UTF-8
# Two clients' thousand rounds of messages took minutes on the emulated CPU.
export ORB_TEST_ROUNDS=100
# A program that crashes ends; Wine's debugger would wait for a console.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winedbg.exe=d"
# Programs started from the shared folder crash at random places: Wine reads
# their larger sections wrongly from it (the same bytes copied into the
# guest run). They run from a copy in the guest's memory, at the same path.
for bin in "$BUILD/win32/bin" "$out/release"; do
    mkdir -p "/tmp/run$bin"
    cp -a "$bin/." "/tmp/run$bin/"
    busybox mount --bind "/tmp/run$bin" "$bin"
done
# The same for the programs the tests copy into a prefix copy's temporary
# folder: the copies go to the guest's own disk, beside its prefix (linked,
# not copied).
export ORB_PREFIX_COPIES=/var/tmp/orb-prefixes
ensure_display private
meter_drive
start_wine

if [ "${1:-}" = --all ]; then
    select=(-E '^import_e2e\.')  # the cases run below, on the release programs
    cases=($(python3 "$ROOT/tests/e2e/import_e2e_test.py" --list))
else
    select=(-L '^i686$')
    cases=("${I686_E2E_CASES[@]}")
fi

status=0
say "i686 test programs"
junit=/tmp/i686-programs.xml
stage programs bash -c 'cd "$1" && shift && ctest --output-on-failure -j 2 "$@"' _ "$BUILD/win32" \
    --output-junit "$junit" "${select[@]}" || status=1
passed=$(grep -ho '^\[  PASSED  \] [0-9]* test' "$BUILD/win32/Testing/Temporary/LastTest.log" |
         awk '{n += $4} END {print n + 0}')
say "$passed tests of the i686 test programs passed"
say "each program's time in the guest against its limit"
python3 "$ROOT/scripts/guest_times.py" "$BUILD/win32" "$junit" || true

say "orb6inspect list: the i686 listing byte for byte the x86_64 one"
list_same() {
    local kind failed=0
    for kind in edge realistic; do
        "$WINE" "$BUILD/win32/bin/orb6inspect.exe" list -record "$(winpath "$out/no-record")" \
            "$(winpath "$(cat "$out/$kind.folder")")" \
            > "$out/list-$kind-i686.txt" 2>&1
        if cmp "$out/list-$kind-win64.txt" "$out/list-$kind-i686.txt"; then
            echo "$kind: $(wc -l < "$out/list-$kind-i686.txt") lines, the same"
        else
            diff "$out/list-$kind-win64.txt" "$out/list-$kind-i686.txt" | head -20
            failed=1
        fi
    done
    return $failed
}
stage inspect list_same || status=1

say "the release zip's i686 tool imported through the dialog: ${cases[*]}"
stage e2e python3 "$ROOT/tests/e2e/import_e2e_test.py" --work /tmp/e2e \
    --wine "$ROOT/scripts/wine-run.sh" --bin "$out/release" \
    --generator "$ROOT/scripts/make_meter_folder.py" "${cases[@]}" || status=1

print_stages
exit $status

#!/usr/bin/env bash
# Sets up, then runs every test: the native build under AddressSanitizer and
# UndefinedBehaviorSanitizer, its 32-bit twin under qemu-i386-static with
# UndefinedBehaviorSanitizer, the folder scan's tests under ThreadSanitizer,
# the Windows x86_64 build under wine64. The i686 build is compiled and
# linked; it cannot run here. Ends with the seconds each stage took.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

stage install install_packages "${TEST_PACKAGES[@]}"
for b in native native32 native-tsan win64 win32; do
    say "building $b"
    stage "build-$b" "build_${b/-/_}"
done
ensure_display private
stage prefix prepare_prefix
# One Wine server for the whole run: test programs are short, and a server
# that stops after each and starts again for the next makes some of them
# wait minutes to start or to end.
"$WINESERVER" -p
"$WINE" cmd /c exit 0 >/dev/null 2>&1 || true  # the first program starts Wine's own services

status=0
check_format() { (cd "$ROOT" && git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format --dry-run --Werror); }
say "formatting (clang-format, .clang-format)"
stage format check_format || status=1
say "dependencies between folders (CONTRIBUTING.md)"
stage layers python3 "$ROOT/scripts/check_layers.py" || status=1
run_ctest() { (cd "$BUILD/$1" && shift && ctest --output-on-failure "$@"); }
say "native tests"
stage test-native run_ctest native -j "$(nproc)" || status=1
say "native tests as 32-bit code under qemu-i386-static"
stage test-native32 run_ctest native32 -j "$(nproc)" || status=1
say "the folder scan's threads under ThreadSanitizer, three rounds"
# A race reported ends the program with status 66 even where no check failed.
stage test-tsan "$BUILD/native-tsan/bin/meas_tests" --gtest_filter='FolderScan*:ZrReadAhead*:DiskFolder*' \
    --gtest_repeat=3 --gtest_brief=1 || status=1
say "Windows x86_64 tests under wine64 (display $DISPLAY)"
# These mostly wait: for Wine to start and end programs, for windows and
# message boxes. Twice as many as there are cores keep the cores busy.
stage test-win64 run_ctest win64 -j "$((2 * $(nproc)))" || status=1
print_stages
exit $status

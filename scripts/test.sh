#!/usr/bin/env bash
# Sets up, then runs every test: the native build under AddressSanitizer and
# UndefinedBehaviorSanitizer, its 32-bit twin under qemu-i386-static with
# UndefinedBehaviorSanitizer, the folder scan's tests under ThreadSanitizer,
# the Windows x86_64 build under wine64. The i686 build is compiled and
# linked by the set-up; it cannot run here.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

install_packages "${TEST_PACKAGES[@]}"
build_all
ensure_display private
prepare_prefix
# One Wine server for the whole run: test programs are short, and a server
# that stops after each and starts again for the next makes some of them
# wait minutes to start or to end.
"$WINESERVER" -p
"$WINE" cmd /c exit 0 >/dev/null 2>&1 || true  # the first program starts Wine's own services

status=0
say "formatting (clang-format, .clang-format)"
(cd "$ROOT" && git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format --dry-run --Werror) || status=1
say "dependencies between folders (CONTRIBUTING.md)"
python3 "$ROOT/scripts/check_layers.py" || status=1
say "native tests"
(cd "$BUILD/native" && ctest --output-on-failure -j "$(nproc)") || status=1
say "native tests as 32-bit code under qemu-i386-static"
(cd "$BUILD/native32" && ctest --output-on-failure -j "$(nproc)") || status=1
say "the folder scan's threads under ThreadSanitizer, three rounds"
# A race reported ends the program with status 66 even where no check failed.
"$BUILD/native-tsan/bin/meas_tests" --gtest_filter='FolderScan*:ZrReadAhead*:DiskFolder*' \
    --gtest_repeat=3 --gtest_brief=1 || status=1
say "Windows x86_64 tests under wine64 (display $DISPLAY)"
# These mostly wait: for Wine to start and end programs, for windows and
# message boxes. Twice as many as there are cores keep the cores busy.
(cd "$BUILD/win64" && ctest --output-on-failure -j "$((2 * $(nproc)))") || status=1
exit $status

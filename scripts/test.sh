#!/usr/bin/env bash
# Sets up, then runs every test: the native build under AddressSanitizer and
# UndefinedBehaviorSanitizer, its 32-bit twin under qemu-i386-static with
# UndefinedBehaviorSanitizer, the folder scan's tests under ThreadSanitizer,
# the Windows x86_64 build under wine64, and last the Windows i686 build's
# tests of the Windows half under 32-bit Wine in an emulated i386 machine
# (scripts/i386-guest.sh, built once and cached, beside the builds; the
# programs labelled i686 run there). Ends with the seconds each stage took.
#
# bash scripts/test.sh --i686-all: every i686 test program and end-to-end
# case in the guest, not only the subset.
#
# bash scripts/test.sh --quick [FOLDER...]: the quick loop while changing the
# code. Rebuilds the native and x86_64 builds and runs their tests of the
# named folders (meas, ui, ...), by default of the folders changed since the
# last commit.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# The test labels of the folders changed since the last commit: a module's
# own folder and its folder under tests/; the stand-in host counts for the
# exchange and hand-over tests, the resources for the dialog's.
changed_labels() {
    git -C "$ROOT" status --porcelain --untracked-files=all | cut -c4- | sed 's/.* -> //' |
        sed -E 's#^(tests|fuzz)/##; s#/.*##' | sort -u | while read -r folder; do
        case $folder in
            framework|settings|meas|convert|exchange|handover|ui|app|tools|e2e) echo "$folder" ;;
            host) printf '%s\n' exchange handover ;;
            res) printf '%s\n' ui app ;;
        esac
    done | sort -u
}

quick() {
    local labels=("$@")
    [ ${#labels[@]} -gt 0 ] || mapfile -t labels < <(changed_labels)
    if [ ${#labels[@]} -eq 0 ]; then
        say "no module changed since the last commit: name the folders to test, e.g. --quick meas ui"
        return 0
    fi
    local pattern status=0
    pattern="^($(IFS='|'; echo "${labels[*]}"))\$"
    install_packages "${TEST_PACKAGES[@]}"
    say "building native and win64"
    stage build-native build_native
    stage build-win64 build_win64
    ensure_display private
    prepare_prefix
    start_wine
    say "the tests of ${labels[*]}"
    stage test-native run_ctest native -L "$pattern" -j "$(nproc)" || status=1
    stage test-win64 run_ctest win64 -L "$pattern" -j "$((4 * $(nproc)))" || status=1
    print_stages
    return $status
}

run_ctest() { (cd "$BUILD/$1" && shift && ctest --output-on-failure --no-tests=ignore "$@"); }

# The i686 build in the i386 guest, in one boot. Prepared here: the release
# zip's programs with the stand-in host beside them, meter folders, and the
# x86_64 inspector's listings of them to compare with.
test_i686() {
    local out=$BUILD/i686 kind folder
    rm -rf "$out"
    mkdir -p "$out/release"
    cp "$BUILD"/win32/bin/{qax4sim.exe,e2e_probe.exe,QAXR.DLL} "$out/release/"
    python3 -m zipfile -e "$(release_zip i686)" "$out/release/"
    python3 "$ROOT/scripts/make_meter_folder.py" edge "$out/edge" --sparse > "$out/edge.folder"
    python3 "$ROOT/scripts/make_meter_folder.py" realistic "$out/realistic" --count 12 --rows 20 \
        > "$out/realistic.folder"
    for kind in edge realistic; do
        folder=$(cat "$out/$kind.folder")
        TZ=UTC "$WINE" "$BUILD/win64/bin/orb6inspect.exe" list -record "$(winpath "$out/no-record")" \
            "$(winpath "$folder")" \
            > "$out/list-$kind-win64.txt" 2>&1
    done
    echo "exec bash $ROOT/scripts/i686-tests.sh $I686_ARGS" > "$out/job.sh"
    bash "$ROOT/scripts/i386-guest.sh" run "$ROOT" "$out/job.sh" 3000
}

if [ "${1:-}" = --quick ]; then
    shift
    quick "$@"
    exit
fi
# What the i686 stage runs in the guest (scripts/i686-tests.sh's arguments).
I686_ARGS=""
[ "${1:-}" != --i686-all ] || I686_ARGS=--all

stage install install_packages "${TEST_PACKAGES[@]}" "${GUEST_BUILD_PACKAGES[@]}"
ensure_display private
# A guest not yet built is built beside the builds: most of it waits on the
# network, the disk and one emulated processor.
mkdir -p "$BUILD"
guest_start=$SECONDS
(status=0
 bash "$ROOT/scripts/i386-guest.sh" image >"$BUILD/guest.log" 2>&1 || status=$?
 echo $((SECONDS - guest_start)) > "$BUILD/guest.seconds"
 exit $status) &
guest_pid=$!
guest_ready() {
    local status=0
    wait "$guest_pid" || status=$?
    grep -v '^/' "$BUILD/guest.log" || true
    echo "the guest took $(cat "$BUILD/guest.seconds") s beside the stages before (a cached one: none)"
    [ $status -eq 0 ] || echo "the i386 guest could not be built (log: $BUILD/guest.log)" >&2
    return $status
}
# The prefix's first boot mostly waits for Wine: it goes on beside the builds.
prepare_prefix >"$BUILD/prefix.log" 2>&1 &
prefix_pid=$!
prefix_ready() {
    wait "$prefix_pid" && return 0
    cat "$BUILD/prefix.log" >&2
    echo "the Wine prefix $WINEPREFIX could not be prepared" >&2
    return 1
}
build_all
say "the Wine prefix, prepared beside the builds"
stage prefix prefix_ready
start_wine

status=0
check_format() { (cd "$ROOT" && git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format --dry-run --Werror); }
say "formatting (clang-format, .clang-format)"
stage format check_format || status=1
say "dependencies between folders (CONTRIBUTING.md)"
stage layers python3 "$ROOT/scripts/check_layers.py" --self-test || status=1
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
# message boxes. Four times as many as there are cores keep the cores busy
# (twice as many left them a third busy).
stage test-win64 run_ctest win64 -j "$((4 * $(nproc)))" || status=1
# The i686 stages come last: the guest's first build takes a quarter of an
# hour, and every stage before tells its own result meanwhile.
i686_ready=yes
say "the i686 build's test programs"
WIN32_TARGETS=()
stage build-win32-tests build_win32 || i686_ready=""
say "the i686 release"
stage package-i686 bash "$ROOT/scripts/package.sh" i686 || i686_ready=""
say "the i386 guest (built once, then cached), built beside the stages above"
stage guest-i386 guest_ready || i686_ready=""
if [ -n "$i686_ready" ]; then
    say "Windows i686 tests under 32-bit Wine in the i386 guest"
    stage test-i686 test_i686 || status=1
else
    echo "the i686 tests did not run: a step they need failed (above)" >&2
    status=1
fi
print_stages
exit $status

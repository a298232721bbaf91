# Shared by the set-up, demo and test scripts. Source it; do not run it.

# Without dirname: CTest's emulator, wine-run.sh, sources this for every run.
lib_dir=${BASH_SOURCE[0]%/*}
[ "$lib_dir" = "${BASH_SOURCE[0]}" ] && lib_dir=.
ROOT=$(cd "$lib_dir/.." && pwd)
BUILD=$ROOT/build
export WINEPREFIX=$BUILD/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# The Wine of the machine's own word size: the i386 guest runs the i686
# build under 32-bit Wine.
if [ "$HOSTTYPE" = x86_64 ]; then WINE=/usr/lib/wine/wine64; else WINE=/usr/lib/wine/wine; fi
WINESERVER=/usr/lib/wine/wineserver

# What the demo needs: the x86_64 build (its configuration takes googletest's
# sources, as the tests build it too), Wine, a virtual display, screenshots.
DEMO_PACKAGES=(cmake ninja-build googletest rapidjson-dev g++-mingw-w64-x86-64-posix
               wine64 xvfb xauth xdotool imagemagick python3 fonts-wine)
# What makes and boots the emulated i386 machine (scripts/i386-guest.sh).
GUEST_BUILD_PACKAGES=(mmdebstrap arch-test qemu-user-static qemu-system-x86 cpio e2fsprogs)
# What every build and test needs besides.
TEST_PACKAGES=("${DEMO_PACKAGES[@]}" g++ clang libclang-rt-14-dev libbenchmark-dev
               g++-multilib qemu-user-static g++-mingw-w64-i686-posix locales clang-format)

say() { printf '==> %s\n' "$*"; }

# The Windows path under which Wine shows a Unix path (the Unix root is drive
# Z:), a relative one taken from the current folder. A string conversion: no
# Wine start per path. scripts/winpath.py does the same for the Python tests.
winpath() {
    local p=$1
    [[ $p == /* ]] || p=$PWD/$p
    printf 'Z:%s\n' "${p//\//\\}"
}

# Installs those of the named packages that are missing.
install_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    say "installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "missing packages, and neither root nor sudo to install them; as root run:" >&2
            echo "  apt-get install ${missing[*]}" >&2
            exit 1
        fi
        sudo=sudo
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# The builds the tests run: native (portable core, sanitizers), native32
# (the same core as 32-bit code, run under qemu-i386-static), native-tsan
# (the scan's threads), Windows x86_64, Windows i686. Each configures and
# builds one; test.sh times them as stages.
configure_native() { configure native -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++; }
build_native() {
    configure_native
    cmake --build "$BUILD/native" -j "$(nproc)"
}

# Benchmarks under an emulator measure the emulator: only the tests.
configure_native32() {
    configure native32 -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/linux-i386.cmake" -DORB_BENCH=OFF
}
build_native32() {
    configure_native32
    cmake --build "$BUILD/native32" -j "$(nproc)"
}

# The scan's threads under ThreadSanitizer: only the tests of meas/.
configure_native_tsan() {
    configure native-tsan -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DORB_SANITIZE_WITH=thread -DORB_BENCH=OFF
}
build_native_tsan() {
    configure_native_tsan
    cmake --build "$BUILD/native-tsan" -j "$(nproc)" --target meas_tests
}

# All of it, or only the targets named (the demo's).
configure_win64() { configure win64 -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-x86_64.cmake"; }
build_win64() {
    configure_win64
    cmake --build "$BUILD/win64" -j "$(nproc)" ${1:+--target "$@"}
}

# What ships, the stand-in host and the inspector; the test programs only
# where they run, in the i386 guest (WIN32_TARGETS=() builds everything):
# one CTest test per program, and the guest's Python.
WIN32_TARGETS=(QAXORB600 QAXORB600_GER qax4sim QAXR orb6inspect)
configure_win32() {
    configure win32 -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" -DORB_TEST_WHOLE_PROGRAMS=ON
}
build_win32() {
    configure_win32
    cmake --build "$BUILD/win32" -j "$(nproc)" ${WIN32_TARGETS[0]:+--target "${WIN32_TARGETS[@]}"}
}

BUILDS=(native native32 native-tsan win64 win32)

# The version (CMakeLists.txt's project()) as a configured build folder holds
# it, and the release zip of an architecture (package.sh), named with it.
project_version() { sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"; }
release_zip() { echo "$ROOT/dist/QAXORB600-$(project_version "$BUILD/release-$1")-$1.zip"; }

# The builds are configured side by side: a configure keeps one core busy
# for about ten seconds, most of it checking the compiler.
configure_all() {
    local b pids=() status=0
    for b in "${BUILDS[@]}"; do
        "configure_${b/-/_}" &
        pids+=($!)
    done
    for b in "${pids[@]}"; do
        wait "$b" || status=1
    done
    return $status
}

# Each build a stage of its own.
build_all() {
    local b
    say "configuring the builds"
    stage configure configure_all
    for b in "${BUILDS[@]}"; do
        say "building $b"
        stage "build-$b" "build_${b/-/_}"
    done
}

# Runs a command as a named stage and notes how many seconds it took; the
# notes are printed by print_stages. The command's status is returned.
STAGES=()
stage() {
    local name=$1 start=$SECONDS status=0
    shift
    "$@" || status=$?
    STAGES+=("$name=$((SECONDS - start))")
    return $status
}

print_stages() { echo "stages: ${STAGES[*]}"; }

# Configures a build folder (RelWithDebInfo unless the options say otherwise)
# unless it is configured already with the same options. One whose build
# files went is configured again in place (what was built stays); one whose
# configure failed, or made with other options or another toolchain, starts
# afresh.
configure() {
    local name=$1
    shift
    local dir=$BUILD/$name stamp="$*"
    if [ "$(cat "$dir/.configured-with" 2>/dev/null)" = "$stamp" ]; then
        [ -f "$dir/build.ninja" ] && return 0
    else
        rm -rf "$dir"
    fi
    rm -f "$dir/.configured-with"
    # The system's Python, named: finding one (through pyenv's shims, where
    # installed) took half of a configure.
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DPython3_EXECUTABLE=/usr/bin/python3 -DPython_EXECUTABLE=/usr/bin/python3 "$@" >/dev/null
    echo "$stamp" > "$dir/.configured-with"
}

# Windows with a user interface need an X display. "ensure_display private"
# always starts a virtual one (tests must not pop up on a user's screen);
# otherwise a working DISPLAY is kept. A virtual display is stopped when the
# calling script ends.
XVFB_PID=""
ensure_display() {
    if [ "${1:-}" != private ] && [ -n "${DISPLAY:-}" ] && display_works; then
        return 0
    fi
    local n
    for n in $(seq 90 130); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
        XVFB_PID=$!
        export DISPLAY=":$n"
        for _ in $(seq 50); do
            [ -e "/tmp/.X11-unix/X$n" ] && break
            sleep 0.1
        done
        trap stop_display EXIT
        if ! display_works; then
            echo "the virtual display :$n did not start" >&2
            return 1
        fi
        # A wineserver started without this display cannot create windows.
        "$WINESERVER" -k 2>/dev/null || true
        return 0
    done
    echo "no free X display number" >&2
    return 1
}

display_works() { xdotool getdisplaygeometry >/dev/null 2>&1; }

# Prints the id of the first visible window whose title matches the pattern
# (an extended regular expression), waiting up to SECONDS for it; fails with
# a message naming WHAT when none shows.
wait_for_window() {
    local pattern=$1 seconds=$2 what=$3 id
    for _ in $(seq $((seconds * 5))); do
        id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1) || true
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.2
    done
    echo "$what did not appear within $seconds s" >&2
    return 1
}

stop_display() {
    "$WINESERVER" -k 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
}

# One Wine server for a whole test run: test programs are short, and a server
# that stops after each and starts again for the next makes some of them wait
# minutes to start or to end. A first program alone starts Wine's own
# services (the desktop): without it, a dozen of the first window tests run
# side by side in a fresh prefix could not create their windows.
start_wine() {
    "$WINESERVER" -p
    "$WINE" cmd /c exit 0 >/dev/null 2>&1 || true
}

# The private Wine prefix; its first boot takes a while.
prepare_prefix() {
    # Caption buttons are glyphs of the Marlett font, which this Wine build
    # does not load from its own data folder.
    if [ -d "$WINEPREFIX/drive_c/windows/Fonts" ] && [ ! -f "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf" ]; then
        cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    fi
    [ -f "$WINEPREFIX/.prepared" ] && meter_drive && return 0
    # A first boot that was cut short leaves a prefix that only looks ready.
    "$WINESERVER" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    say "preparing the Wine prefix $WINEPREFIX"
    "$WINE" wineboot -i >/dev/null 2>&1
    # Wine draws captions and frames itself: a virtual display has no window manager.
    "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
    cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    "$WINESERVER" -w
    meter_drive
    touch "$WINEPREFIX/.prepared"
}

# Drive M: of the prefix stands for a meter's volume: the tests plug it in by
# making the folder meter-volume beside dosdevices, and pull it out by
# removing it. Drive N: (meter-volume-n) stands for a second meter.
meter_drive() {
    ln -sfn ../meter-volume "$WINEPREFIX/dosdevices/m:"
    ln -sfn ../meter-volume-n "$WINEPREFIX/dosdevices/n:"
}

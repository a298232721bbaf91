#!/usr/bin/env bash
# Builds release versions of the tool and its German language library for
# both architectures and leaves one zip per architecture in dist/, with a
# short installation note, named with the version (CMakeLists.txt's
# project()). The programs are stripped, import only system libraries and
# carry that version.
#   bash scripts/package.sh [ARCH...]   (x86_64, i686; both by default)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

install_packages "${TEST_PACKAGES[@]}"
commit=$(git -C "$ROOT" describe --always --dirty 2>/dev/null || echo unknown)
dist=$ROOT/dist
mkdir -p "$dist"
archs=("$@")
[ $# -gt 0 ] || archs=(x86_64 i686)
zips=()

for arch in "${archs[@]}"; do
    case $arch in
        x86_64|i686) ;;
        *) echo "no such architecture: $arch (x86_64, i686)" >&2; exit 2 ;;
    esac
    triple=$arch-w64-mingw32
    build=$BUILD/release-$arch
    say "building the release for $arch"
    configure "release-$arch" -DCMAKE_BUILD_TYPE=Release \
              -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-$arch.cmake"
    cmake --build "$build" -j "$(nproc)" --target QAXORB600 QAXORB600_GER
    # Read after the build: an edited version configures the build again.
    version=$(project_version "$build")

    stage=$build/package
    rm -rf "$stage"
    mkdir -p "$stage"
    cp "$build/bin/QAXORB600.exe" "$build/bin/QAXORB600_GER.DLL" "$stage/"
    "$triple-strip" "$stage/QAXORB600.exe"
    "$triple-strip" "$stage/QAXORB600_GER.DLL"
    # Only libraries every Windows has: nothing of the compiler's runtime.
    for f in "$stage"/*; do
        "$triple-objdump" -p "$f" | awk '/DLL Name:/ {print toupper($3)}' | while read -r dll; do
            case $dll in
                KERNEL32.DLL|USER32.DLL|GDI32.DLL|COMCTL32.DLL|SHELL32.DLL|OLE32.DLL|ADVAPI32.DLL|\
                MSVCRT.DLL|API-MS-WIN-*|SHLWAPI.DLL|OLEAUT32.DLL|WS2_32.DLL) ;;
                *) echo "$(basename "$f") imports $dll, which is not a system library" >&2; exit 1 ;;
            esac
        done
    done
    cat > "$stage/INSTALL.txt" <<NOTE
ORB600 import tool $version ($arch, commit $commit)

Copy QAXORB600.exe and QAXORB600_GER.DLL into the folder of the QAX4
application (the folder that holds its program file), replacing older copies.
QAX4 starts the import tool itself; the German library is used when QAX4 runs
in German.
NOTE
    sed -i 's/$/\r/' "$stage/INSTALL.txt"
    zip=$(release_zip "$arch")
    # Another version's zip would pass for this one.
    rm -f "$dist"/QAXORB600-*"$arch.zip"
    zips+=("$zip")
    (cd "$stage" && python3 -m zipfile -c "$zip" QAXORB600.exe QAXORB600_GER.DLL INSTALL.txt)
    say "$zip"
done
# A 32-bit program without the flag is held to 2 GB of address space.
say "checking the programs' large-address-aware flag"
python3 "$ROOT/scripts/check_large_address.py" "${zips[@]}"
say "checking the programs' version resources"
python3 "$ROOT/scripts/check_version.py" --self-test "$version" "${zips[@]}"

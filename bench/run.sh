#!/usr/bin/env bash
# Builds the benchmarks without sanitizers, generates 200 realistic 2 MB
# measurements once, and runs the scan against a bare parse of the same bytes;
# then the conversion against a parse and a plain write.
#   bench/run.sh [extra benchmark arguments]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/bench
data=$build/data
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORB_SANITIZE=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
ninja -C "$build" -j2 orb_scan_bench orb_convert_bench
if [ ! -f "$data/DATA/M0200.orb6" ]; then
    rm -rf "$data"
    python3 "$root/scripts/make_meter_folder.py" realistic "$data" --count 200 --size-kb 2048 >/dev/null
fi
ORB_BENCH_FOLDER=$data/DATA "$build/bin/orb_scan_bench" "$@"
"$build/bin/orb_convert_bench" 3600 9

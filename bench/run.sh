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
ninja -C "$build" -j2 orb_scan_bench orb_convert_bench orb_raw_split_bench
if [ ! -f "$data/DATA/M0200.orb6" ]; then
    rm -rf "$data"
    python3 "$root/scripts/make_meter_folder.py" realistic "$data" --count 200 --size-kb 2048 >/dev/null
fi
ORB_BENCH_FOLDER=$data/DATA "$build/bin/orb_scan_bench" "$@"
"$build/bin/orb_convert_bench" 3600 9

# The raw split of a 1 GB raw file against a plain copy of it: each reads the
# file once and writes it once. Peak memory from /usr/bin/time.
raw=$build/raw-1g.raw
[ -f "$raw" ] || head -c 1000000008 /dev/urandom > "$raw"
cp "$raw" "$build/warm.tmp" && rm -f "$build/warm.tmp"
t0=$(date +%s.%N); cp "$raw" "$build/copy.tmp"; t1=$(date +%s.%N)
/usr/bin/time -f "%M" -o "$build/split.rss" "$build/bin/orb_raw_split_bench" "$raw" "$build/split-"
t2=$(date +%s.%N)
rm -f "$build/copy.tmp" "$build"/split-?.sig
awk -v c0="$t0" -v c1="$t1" -v s="$t2" -v rss="$(cat "$build/split.rss")" 'BEGIN {
    copy = c1 - c0; cut = s - c1
    printf "raw split of 1 GB: cp %.2f s, split %.2f s, throughput ratio %.2f (target >= 0.7), peak memory %.1f MB (target < 16)\n", copy, cut, copy / cut, rss / 1024 }'

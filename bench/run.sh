#!/usr/bin/env bash
# Builds the benchmarks without sanitizers, generates 200 realistic 2 MB
# measurements once, and runs the scan against a bare parse of the same bytes;
# then the conversion against a parse and a plain write.
#   bench/run.sh [extra benchmark arguments]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"
build=$BUILD/bench
# The measurements lie beside the build folder: a build configured afresh
# keeps them.
data=$BUILD/bench-data
configure bench -DCMAKE_BUILD_TYPE=Release -DORB_SANITIZE=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build "$build" -j "$(nproc)" --target orb_scan_bench orb_convert_bench orb_raw_split_bench
if [ ! -f "$data/DATA/M0200.orb6" ]; then
    rm -rf "$data"
    python3 "$ROOT/scripts/make_meter_folder.py" realistic "$data" --count 200 --size-kb 2048 >/dev/null
fi
ORB_BENCH_FOLDER=$data/DATA "$build/bin/orb_scan_bench" "$@"
"$build/bin/orb_convert_bench" 3600 9

# The raw split of a 1 GB raw file against a plain copy of it: each reads the
# file once and writes it once. Best of three, each after a sync so that the
# previous run's writeback does not land on the next; peak memory from
# /usr/bin/time.
raw=$build/raw-1g.raw
[ -f "$raw" ] || head -c 1000000008 /dev/urandom > "$raw"
cat "$raw" > /dev/null
best_cp=999 best_split=999
for _ in 1 2 3; do
    sync
    t0=$(date +%s.%N); cp "$raw" "$build/copy.tmp"; t1=$(date +%s.%N)
    rm -f "$build/copy.tmp"; sync
    t2=$(date +%s.%N)
    /usr/bin/time -f "%M" -o "$build/split.rss" "$build/bin/orb_raw_split_bench" "$raw" "$build/split-"
    t3=$(date +%s.%N)
    rm -f "$build"/split-?.sig
    best_cp=$(awk -v a="$best_cp" -v b="$(awk -v x="$t0" -v y="$t1" 'BEGIN{print y-x}')" 'BEGIN{print (b<a)?b:a}')
    best_split=$(awk -v a="$best_split" -v b="$(awk -v x="$t2" -v y="$t3" 'BEGIN{print y-x}')" 'BEGIN{print (b<a)?b:a}')
done
awk -v copy="$best_cp" -v cut="$best_split" -v rss="$(cat "$build/split.rss")" 'BEGIN {
    printf "raw split of 1 GB: cp %.2f s, split %.2f s, throughput ratio %.2f (target >= 0.7), peak memory %.1f MB (target < 16)\n", copy, cut, copy / cut, rss / 1024 }'

#!/usr/bin/env bash
# Builds the benchmarks without sanitizers, generates 200 realistic 2 MB
# measurements once, and runs the scan against a bare parse of the same bytes
# and on workers against the scan on the calling thread, with the peak memory
# of each; then the conversion against a parse and a plain write.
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
# Repetitions of the benchmarks interleaved at random: a neighbour's load
# falls on the sequential and the parallel scan alike.
export ORB_BENCH_FOLDER=$data/DATA
"$build/bin/orb_scan_bench" --benchmark_enable_random_interleaving=true \
    --benchmark_out="$build/scan.json" --benchmark_out_format=json "$@"
# Peak memory of one scan each way, each in a process of its own.
workers=$(python3 -c 'import json,sys,re
names = [b["name"] for b in json.load(open(sys.argv[1]))["benchmarks"]]
print(max([int(m.group(1)) for n in names for m in [re.search(r"FolderScan/workers:(\d+)", n)] if m] or [0]))' "$build/scan.json")
for w in 0 "$workers"; do
    /usr/bin/time -f "%M" -o "$build/scan-$w.rss" "$build/bin/orb_scan_bench" --scan-once "$w" >/dev/null
done
python3 - "$build/scan.json" "$build/scan-0.rss" "$build/scan-$workers.rss" "$workers" <<'PY'
import json, statistics, sys
SCAN_RATIO_AT_LEAST = 1.7  # the median scan on workers against the median on the calling thread
LOOK_AHEAD_MB = 256        # what the workers' look-ahead may add to the peak memory


def verdict(met):
    return "met" if met else "not met"


runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") == "iteration" and b["name"].startswith("BM_FolderScan/workers:"):
        runs.setdefault(int(b["name"].split(":")[1].split("/")[0]), []).append(b["real_time"])
seq, par = runs.get(0), runs.get(int(sys.argv[4]))
if seq and par and sys.argv[4] != "0":
    rss_seq, rss_par = (int(open(f).read().split()[-1]) / 1024 for f in sys.argv[2:4])
    ratio = statistics.median(seq) / statistics.median(par)
    print("folder scan: sequential %.0f ms (%.0f-%.0f), parallel with %s workers %.0f ms (%.0f-%.0f): "
          "%.2f times as fast (%.2f-%.2f over the repetitions; target >= %.1f: %s)"
          % (statistics.median(seq), min(seq), max(seq), sys.argv[4], statistics.median(par),
             min(par), max(par), ratio, min(seq) / max(par), max(seq) / min(par),
             SCAN_RATIO_AT_LEAST, verdict(ratio >= SCAN_RATIO_AT_LEAST)))
    print("peak memory of one scan: sequential %.0f MB, parallel %.0f MB, %+.0f MB (look-ahead bound %d MB: %s)"
          % (rss_seq, rss_par, rss_par - rss_seq, LOOK_AHEAD_MB,
             verdict(rss_par - rss_seq <= LOOK_AHEAD_MB)))
PY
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
awk -v copy="$best_cp" -v cut="$best_split" -v rss="$(cat "$build/split.rss")" \
    -v ratio_at_least=0.7 -v mb_below=16 '
    function verdict(met) { return met ? "met" : "not met" }
    BEGIN {
    printf "raw split of 1 GB: cp %.2f s, split %.2f s, throughput ratio %.2f (target >= %.1f: %s), peak memory %.1f MB (target < %d: %s)\n",
        copy, cut, copy / cut, ratio_at_least, verdict(copy / cut >= ratio_at_least),
        rss / 1024, mb_below, verdict(rss / 1024 < mb_below) }'

#!/usr/bin/env bash
# The folder scan of 2000 small measurements on workers against the scan on
# the calling thread, and filling and sorting the measurement list with their
# records against both, under wine64 on a virtual display.
#   bench/list.sh [COUNT]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"
count=${1:-2000}
cmake --build "$BUILD/win64" --target list_bench >/dev/null
data=$BUILD/bench-list-$count
if [ ! -f "$data/DATA/M$(printf %04d "$count").orb6" ]; then
    rm -rf "$data"
    python3 "$ROOT/scripts/make_meter_folder.py" realistic "$data" --count "$count" --size-kb 16 >/dev/null
fi
ensure_display private
prepare_prefix
"$WINE" "$BUILD/win64/bin/list_bench.exe" "$(winpath "$data/DATA")\\" 5

#!/usr/bin/env bash
# Imports the same realistic measurements through the dialog (the press of
# "&Import selected..."), through the same import run without a window, and
# through "orb6inspect import", all to the stand-in host, under wine64 on a
# virtual display; prints the ratios.
#   bench/import.sh [COUNT] [REPEATS]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"
count=${1:-100}
repeats=${2:-5}
cmake --build "$BUILD/win64" --target import_bench orb6inspect qax4sim >/dev/null
bin=$BUILD/win64/bin
data=$BUILD/bench-import-$count
if [ ! -f "$data/DATA/M$(printf %04d "$count").orb6" ]; then
    rm -rf "$data"
    python3 "$ROOT/scripts/make_meter_folder.py" realistic "$data" --count "$count" --size-kb 128 >/dev/null
fi
folder="$(winpath "$data/DATA")\\"
ensure_display private
prepare_prefix
"$WINESERVER" -p
"$WINE" cmd /c exit 0 >/dev/null 2>&1 || true

# The stand-in host of the bin folder, without a tool of its own.
"$WINE" "$bin/qax4sim.exe" -n &
host=$!
trap 'kill $host 2>/dev/null || true; stop_display' EXIT
# Its window shows once its exchange area is ready for clients.
wait_for_window '^QAX4 \(stand-in host\)$' 60 "the stand-in host's window" >/dev/null

dialog=$("$WINE" "$bin/import_bench.exe" "$folder" "$repeats" | tr -d '\r')
echo "$dialog" | head -n 1
best=""
for _ in $(seq "$repeats"); do
    # The inspector's import alone: its whole time less its scan.
    line=$("$WINE" "$bin/orb6inspect.exe" import -timing "$folder" 2>&1 >/dev/null | tr -d '\r' | grep '^timing:')
    ms=$(echo "$line" | sed -E 's/.* in ([0-9.]+) s: scan \(read and parse\) ([0-9.]+) s.*/\1 \2/' |
         awk '{printf "%.1f", ($1 - $2) * 1000}')
    best=$(awk -v a="$ms" -v b="$best" 'BEGIN {print (b == "" || a < b) ? a : b}')
done
echo "orb6inspect import: $best ms (best of $repeats)"
dialog_ms=$(echo "$dialog" | awk '/^dialog-import-ms/ {print $2}')
headless_ms=$(echo "$dialog" | sed -nE 's/.*without a window ([0-9.]+) ms.*/\1/p')
awk -v d="$dialog_ms" -v i="$best" -v h="$headless_ms" 'BEGIN {
    printf "dialog / inspector %.3f (target <= 1.10); dialog / without a window %.3f (progress bar and dialog, target < 1.05)\n", d / i, d / h }'

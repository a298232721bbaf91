#!/usr/bin/env bash
# Sets up, then runs the tool's main job: the stand-in host qax4sim starts the
# import tool from its own folder, with a generated meter folder listed. With
# a display you work the tool yourself; without one it runs on a virtual
# display, a screenshot is saved and the dialog is closed again.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

stage install install_packages "${DEMO_PACKAGES[@]}"
say "building win64 (the tool and the stand-in host)"
stage build-win64 build_win64 QAXORB600 QAXORB600_GER qax4sim QAXR
interactive=yes
[ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ] && display_works || interactive=no
ensure_display
stage prefix prepare_prefix

# The host installation: the stand-in host, its resource library and the tool.
demo=$BUILD/demo
rm -rf "$demo"
mkdir -p "$demo"
for f in qax4sim.exe QAXR.DLL QAXORB600.exe QAXORB600_GER.DLL; do
    cp "$BUILD/win64/bin/$f" "$demo/"
done

# A folder as the meter writes it, and the tool's settings pointing at it, so
# the dialog opens with measurements listed. The profile is named by string
# 2021 of the stand-in host's resource library.
meter=$(python3 "$ROOT/scripts/make_meter_folder.py" realistic "$demo/meter" --count 12 --size-kb 256)
"$WINE" reg add 'HKCU\Software\Tarnwell\QAX4 Simulator\ORB600Import' /v LastFolder \
    /d "$(winpath "$meter")\\" /f >/dev/null 2>&1

if [ "$interactive" = yes ]; then
    print_stages
    say "starting the stand-in host on $DISPLAY; close the import dialog to end"
    exec "$WINE" "$demo/qax4sim.exe" -x "$@"
fi

# The keys go to the dialog's window. A virtual display without a window
# manager leaves the input focus with the root, and xdotool warns about that
# on every key; whatever else it says is kept, and so is its exit status.
send_keys() {
    local err status=0
    err=$(mktemp)
    xdotool key --window "$@" 2>"$err" || status=$?
    grep -vxF 'XGetInputFocus returned the focused window of 1. This is likely a bug in the X server.' \
        "$err" >&2 || true
    rm -f "$err"
    return "$status"
}

say "no display: running on the virtual display $DISPLAY"
# The run shows a first import: nothing handed over before (the demo's meter
# folder is the same at every run).
rm -f "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Tarnwell/ORB600 Import/HandOvers.txt"
record=$demo/host-record.txt
rm -f "$record"
"$WINE" "$demo/qax4sim.exe" -x -record "$(winpath "$record")" "$@" &
host=$!
if ! dialog=$(wait_for_window '^ORB600 Import$' 60 "the import dialog"); then
    kill "$host" 2>/dev/null || true
    exit 1
fi
sleep 1
# The virtual screen is black around the windows: trim it away.
import -window root -trim +repage "$demo/screenshot.png"
say "screenshot of the dialog, started by the stand-in host: $demo/screenshot.png"

# The mouse rests on a row whose start time is cut at the column's width: the
# row's tip shows every cell whole.
xdotool mousemove --window "$dialog" 360 178
sleep 1.5
import -window root -trim +repage "$demo/rowtip.png"
say "screenshot of the row tip: $demo/rowtip.png"
xdotool mousemove 0 0

# As a user would: into the list, select every row, tick them with the space
# bar (ticking one ticks the selection), then "Import selected...".
send_keys "$dialog" Tab Tab Home shift+End space
sleep 0.5
send_keys "$dialog" alt+i
for _ in $(seq 150); do
    grep -q '^4	' "$record" 2>/dev/null && break
    sleep 0.2
done
sleep 0.5
import -window root -trim +repage "$demo/imported.png"
say "screenshot after the import: $demo/imported.png"
# The rows handed over are grey now, and the tip says when.
xdotool mousemove --window "$dialog" 360 178
sleep 1.5
import -window root -trim +repage "$demo/marked.png"
say "screenshot of a row handed over, with its tip: $demo/marked.png"
xdotool mousemove 0 0
if [ -f "$record" ]; then
    say "the stand-in host received (command, slot, tag, client, what it found):"
    cut -f1,4,5 "$record" | sed 's/^/    /'
    say "$(grep -c '^22	.*kept [^ ]' "$record") measurements kept by the host"
else
    echo "the stand-in host received nothing" >&2
fi
send_keys "$dialog" Escape
wait "$host"
say "the tool and the stand-in host have ended"
print_stages

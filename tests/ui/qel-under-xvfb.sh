#!/usr/bin/env bash
# The real program on a real X server: Qel starts against qel-emulator over the usb library,
# connects to the emulated Vireo, shows its main window, and closes cleanly on SIGTERM,
# saving its settings on the way out.
set -euo pipefail

qel=$1
emulator=$2
data=$3

source "$(dirname "$0")/emulated-vireo.sh"
start_emulated_vireo "$emulator" "$data"

xvfb-run -a -s "-screen 0 1280x800x24 -noreset" bash -c '
    "$1" > "$2/qel.out" 2>&1 &
    app=$!
    for _ in $(seq 300); do
        if xwininfo -root -tree | grep -q "\"OSTRAVIX" &&
           grep -q "Mode = " "$QEL_STATE_DIR/qel_log.txt" 2>/dev/null; then break; fi
        sleep 0.1
    done
    xwininfo -root -tree | grep -q "\"OSTRAVIX" || { echo "no main window"; exit 1; }
    grep -q "Mode = On-line" "$QEL_STATE_DIR/qel_log.txt" || { echo "not on line"; exit 1; }
    kill -TERM $app
    wait $app
' _ "$qel" "$work" || { cat "$work/qel.out"; exit 1; }

grep -q '"WindowPos"' "$work/config/ostravix.conf" || { echo "settings not saved"; exit 1; }
grep -q "YVireo" "$QEL_STATE_DIR/qel_log.txt" || { echo "no identity"; exit 1; }
echo "qel started, connected, showed its window and closed cleanly"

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

start qel
until_or_ended "xwininfo -root -tree | matches '\"OSTRAVIX' && grep -q 'Mode = ' '$log' 2>/dev/null"
xwininfo -root -tree | matches '"OSTRAVIX' || fail "no main window"
grep -q "Mode = On-line" "$log" || fail "not on line"
kill -TERM "$app"
finish
[ "$status" = 0 ] || fail "exit status $status"

grep -q '"WindowPos"' "$QEL_CONFIG_DIR/ostravix.conf" || fail "settings not saved"
grep -q "YVireo" "$log" || fail "no identity"
echo "qel started, connected, showed its window and closed cleanly"

#!/usr/bin/env bash
# A script given on the command line: the real program on a real X server connects to the
# emulated Vireo over the usb library, runs the script in its job report, closes by itself and
# tells the shell how the script ended: 0 without error, 1 when its last operation failed.
# Settings that cannot be read are said to be so, and kept as they are.
# Run as a user runs it, with nothing in the environment for the sanitizers: a sanitizer build
# gives its own suppressions of what libraries below the program keep until the exit.
set -euo pipefail
unset LSAN_OPTIONS ASAN_OPTIONS

qel=$1
emulator=$2
data=$3

source "$(dirname "$0")/emulated-vireo.sh"
start_emulated_vireo "$emulator" "$data"

# Statements that steer a run, a program run from the script's folder, and its result.
printf '; a job of the production line\r\nNEW\r\nRUN ./CHECK.SH\r\nIF ERRORLEVEL = 0 GOTO GOOD\r\nEXIT\r\n:GOOD\r\nRUN TRUE\r\n' \
    > "$jobs/GOOD.SCR"
printf '#!/bin/sh\ntouch checked\nexit 0\n' > "$jobs/check.sh"
chmod +x "$jobs/check.sh"
printf 'RUN TRUE\r\nRUN FALSE\r\n' > "$jobs/failing.scr"

# Runs qel with the script; its exit status.
run() {
    local status=0
    timeout 300 "$qel" "$1" > "$work/qel.out" 2>&1 || status=$?
    echo "$status"
}

# The README's first script: a device type selected, and the end.
printf 'TYPE 1512\r\nEXIT\r\n' > "$jobs/JOB.SCR"
status=$(run "$jobs/JOB.SCR")
[ "$status" = 0 ] || { cat "$work/qel.out"; echo "TYPE 1512 and EXIT: exit status $status"; exit 1; }

status=$(run "$jobs/GOOD.SCR")
[ "$status" = 0 ] || { cat "$work/qel.out"; echo "good script: exit status $status"; exit 1; }
[ -f "$jobs/checked" ] || { echo "the script's program did not run in its folder"; exit 1; }
grep -q "> RunScript ($jobs/GOOD.SCR)" "$log" ||
    { echo "no run in the log"; exit 1; }
grep -q "Script End" "$log" || { echo "the run did not end"; exit 1; }
grep -q "Mode = On-line" "$log" || { echo "not on line"; exit 1; }

# Relative to the folder the program was started in.
status=$(cd "$jobs" && run failing.scr)
[ "$status" = 1 ] || { cat "$work/qel.out"; echo "failing script: exit status $status"; exit 1; }

grep -q '"WindowPos"' "$QEL_CONFIG_DIR/ostravix.conf" || { echo "settings not saved"; exit 1; }

# Settings that cannot be read (a folder at their name): the start says so once, on standard
# error too, and nothing is written over them, not even when the program is told to end.
mv "$QEL_CONFIG_DIR/ostravix.conf" "$work/saved.conf"
mkdir "$QEL_CONFIG_DIR/ostravix.conf"
"$qel" "$jobs/GOOD.SCR" > "$work/unreadable.out" 2> "$work/unreadable.err" &
app=$!
for _ in $(seq 1200); do grep -q '^qel: ' "$work/unreadable.err" && break; sleep 0.1; done
kill -TERM "$app"
wait "$app" || true
grep -qx "qel: $jobs/GOOD.SCR: The settings could not be read, .*Settings file: $QEL_CONFIG_DIR/ostravix.conf (Is a folder)" \
    "$work/unreadable.err" || { cat "$work/unreadable.err"; echo "unreadable settings: not told"; exit 1; }
[ -d "$QEL_CONFIG_DIR/ostravix.conf" ] && [ -z "$(ls -A "$QEL_CONFIG_DIR/ostravix.conf")" ] ||
    { echo "unreadable settings: written over"; exit 1; }
echo "qel ran the command line's scripts and told their results"

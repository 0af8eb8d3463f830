#!/usr/bin/env bash
# make run's own script: Qel against the emulated programmers, used for a while (a device type,
# a read, a blank check, a program and a verify, by a script) and closed as a user closes it.
# The script that make run calls must end with status 0: nothing the sanitizer build finds at
# the exit, nothing left running. make run's Qel is the user's, in the user's runtime folder:
# here the runtime and temporary folders and the display are the test's own, so that it never
# hands its job to a Qel the user runs.
# Usage: run-qel-under-xvfb.sh BUILD_DIR
set -euo pipefail

build=$1
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
source "$tools/private-session.sh"
work=$(mktemp -d)
trap 'kill ${xvfb:-} 2> /dev/null || true; rm -rf "$work"' EXIT
private_folders "$work"
private_display "$work"

# The settings of make run's first start, without the tip of the day, which would hold the
# script back until someone closes it.
mkdir -p "$work/run/config"
cat > "$work/run/config/ostravix.conf" <<'CONF'
[Software\KVX Electronics\OSTRAVIX\Communications]
"ComMode"=dword:00000001
"PortClass"=dword:00000001
"LPTNo"=dword:00000001
"PrinterAv"=dword:00000001
"ForceLpt"=dword:00000000
"GotParallelPort"=dword:00000001
[Software\KVX Electronics\OSTRAVIX\Tip]
"StartUp"=dword:00000001
CONF
printf 'TYPE 1016\r\nREADKEY NOSTOP READ.BIN\r\nBLANKKEY NOSTOP\r\nPROGKEY NOSTOP READ.BIN\r\nVERIFYKEY NOSTOP READ.BIN\r\n' \
    > "$work/JOB.SCR"
# Nothing in the environment for the sanitizers, as when a user types make run.
unset LSAN_OPTIONS ASAN_OPTIONS
status=0
QEL_RUN_FOLDER=$work/run timeout 300 "$tools/run-qel" "$build" "$work/JOB.SCR" > "$work/out" 2>&1 ||
    status=$?
if [ "$status" != 0 ] || grep -q 'Sanitizer' "$work/out"; then
    cat "$work/out"
    echo "tools/run-qel ended with status $status"
    exit 1
fi
[ -f "$work/READ.BIN" ] || { cat "$work/out"; echo "the job did not run"; exit 1; }
if pgrep -f "$work/run/emulator.sock" > /dev/null; then
    echo "the emulator is still running"
    exit 1
fi
for left in emulator.sock parport.sock emulator-console; do
    [ ! -e "$work/run/$left" ] || { echo "make run left $left behind"; exit 1; }
done

# File > Open, looked at and closed: what Qt keeps of its file dialogs goes with make run's
# settings, never into the user's folders.
QEL_RUN_FOLDER=$work/run "$tools/run-qel" "$build" > "$work/out2" 2>&1 &
run=$!
for _ in $(seq 1200); do
    xdotool search --onlyvisible --name '^OSTRAVIX V' > /dev/null 2>&1 && break
    sleep 0.1
done
main=$(xdotool search --onlyvisible --name '^OSTRAVIX V' | head -1)
[ -n "$main" ] || { cat "$work/out2"; echo "make run showed no window"; exit 1; }
# The tip of the day, which the start shows once it has connected, is closed first.
for _ in $(seq 1200); do
    grep -q 'Mode = ' "$work/run/state/qel_log.txt" 2> /dev/null && break
    sleep 0.1
done
tip=
for _ in $(seq 30); do
    tip=$(xdotool search --onlyvisible --name '^Tip of the Day$' 2> /dev/null | head -1 || true)
    [ -z "$tip" ] || break
    sleep 0.1
done
[ -z "$tip" ] || xdotool windowfocus --sync "$tip" key Escape
xdotool windowfocus --sync "$main" key ctrl+o
for _ in $(seq 1200); do
    xdotool search --onlyvisible --name '^Open$' > /dev/null 2>&1 && break
    sleep 0.1
done
dialog=$(xdotool search --onlyvisible --name '^Open$' | head -1)
[ -n "$dialog" ] || { echo "File > Open showed no dialog"; exit 1; }
xdotool windowfocus --sync "$dialog" key Escape
sleep 1
qel=$(pgrep -P "$run" -x qel || true)
[ -n "$qel" ] && kill -TERM "$qel"
wait "$run" || true
[ ! -e "$XDG_CONFIG_HOME/QtProject.conf" ] || { echo "Qt's settings went into the user's folder"; exit 1; }
[ -e "$work/run/config/QtProject.conf" ] || { echo "Qt kept nothing in make run's settings"; exit 1; }
echo "make run's script ended cleanly after a session, and kept to its own folders"

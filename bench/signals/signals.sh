#!/usr/bin/env bash
# How long a script's run takes to end after SIGTERM or SIGHUP while the programmer works on a
# download to a 27C512, a blank check or a read of a 27C010: the real program on its own X
# server and folders (tests/ui/emulated-vireo.sh) against an emulated Vireo fifty times slower
# than a real one, fresh for each run, so that each operation would take many times the goal:
# two seconds from the signal to the program's end. Each pair runs SIGNALS_RUNS times
# (default 3).
#   signals.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${SIGNALS_RUNS:-3}
goal_ms=2000

qel=$build/bin/qel
source "$(dirname "$0")/../../tests/ui/emulated-vireo.sh"
start_emulated_vireo "$build/tools/qel-emulator/qel-emulator" "$build/data"
head -c 65536 /dev/urandom > "$jobs/IMAGE.BIN"
# Counted from before the first start.
: >> "$log"

missed=0
printf '%-10s %-7s %s\n' operation signal "ms from the signal to the end (goal $goal_ms)"
for op in download blankcheck read; do
    for sig in TERM HUP; do
        times=()
        for _ in $(seq "$runs"); do
            restart_emulator --model Vireo --speed 50
            signal_during "$op" "$sig"
            [ "$status" = 3 ] || fail "SIG$sig during the $op: exit status $status"
            times+=("$took")
            [ "$took" -le "$goal_ms" ] || missed=$((missed + 1))
        done
        printf '%-10s SIG%-4s %s\n' "$op" "$sig" "${times[*]}"
    done
done
[ "$missed" = 0 ] && echo "every run ended within $goal_ms ms" ||
    echo "$missed runs took longer than $goal_ms ms"

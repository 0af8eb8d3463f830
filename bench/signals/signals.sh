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

now() { echo $(($(date +%s%N) / 1000000)); }

# The device type, what the programmer is sent when the operation gets under way, and the
# statement.
declare -A type=([download]=1512 [blankcheck]=2010 [read]=2010)
declare -A started=([download]='FXP000400010000' [blankcheck]='HXB' [read]='FXR')
declare -A statement=([download]='PROGKEY NOSTOP IMAGE.BIN' [blankcheck]='BLANKKEY NOSTOP'
                      [read]='READKEY NOSTOP OUT.BIN')
missed=0
printf '%-10s %-7s %s\n' operation signal "ms from the signal to the end (goal $goal_ms)"
for op in download blankcheck read; do
    for sig in TERM HUP; do
        times=()
        for _ in $(seq "$runs"); do
            restart_emulator --model Vireo --speed 50
            printf 'TYPE %s\r\nBLANKCHECK OFF\r\n%s\r\n' "${type[$op]}" "${statement[$op]}" \
                > "$jobs/JOB.SCR"
            mark=$(wc -l < "$log")
            start "$op-$sig" "$jobs/JOB.SCR"
            until_or_ended "tail -n +$((mark + 1)) '$log' 2>/dev/null | grep -q '^${started[$op]}'"
            kill -0 "$app" 2> /dev/null || fail "$op: ended before SIG$sig"
            # Well into the operation.
            sleep 0.5
            sent=$(now)
            kill -"$sig" "$app"
            finish
            took=$(($(now) - sent))
            [ "$status" = 3 ] || fail "SIG$sig during the $op: exit status $status"
            times+=("$took")
            [ "$took" -le "$goal_ms" ] || missed=$((missed + 1))
        done
        printf '%-10s SIG%-4s %s\n' "$op" "$sig" "${times[*]}"
    done
done
[ "$missed" = 0 ] && echo "every run ended within $goal_ms ms" ||
    echo "$missed runs took longer than $goal_ms ms"

#!/usr/bin/env bash
# Signals while a script's device operation waits for the programmer, as a production
# engineer meets them: the real program on a real X server against an emulated Vireo over the
# usb library, slowed down while the signals come so that every operation would take many
# minutes. SIGTERM and SIGHUP (a closed terminal, a dropped connection) during a download, a
# blank check and a read end the run with status 3 long before the operation would end, the
# read writes nothing under the script's name, and the programmer serves the next run. SIGHUP
# ends what RUN started, as SIGTERM does, and so does kill -9 of Qel. Scripts that name a file in another case, a folder
# or a FIFO act on the file named or stop with status 2. How quickly a signal ends a run is
# measured by bench/signals, not here.
set -euo pipefail

qel=$1
emulator=$2
data=$3

source "$(dirname "$0")/emulated-vireo.sh"
start_emulated_vireo "$emulator" "$data"

# 1. Files in other cases: the one the script writes is programmed (the blank device then
# verifies against it); several matches and none as written stop the
# run (status 2, the error on standard error and in the event log).
head -c 1024 /dev/zero | tr '\0' '\141' > "$jobs/data.bin"
head -c 1024 /dev/zero | tr '\0' '\142' > "$jobs/Data.bin"
# The quoted name of the verify was never upper-cased: it names data.bin whatever happens.
for step in 'PROGKEY NOSTOP data.bin' 'VERIFYKEY NOSTOP "data.bin"'; do
    printf 'TYPE 1016\r\n%s\r\n' "$step" > "$jobs/CASE.SCR"
    start case "$jobs/CASE.SCR"
    finish
    [ "$status" = 0 ] || fail "$step: exit status $status"
done
printf 'TYPE 1016\r\nPROGKEY NOSTOP DATA.BIN\r\n' > "$jobs/SEVERAL.SCR"
start several "$jobs/SEVERAL.SCR"
until_or_ended "grep -q '^qel: ' '$work/several.err'"
kill -TERM "$app" 2>/dev/null || true
finish
[ "$status" = 2 ] || fail "DATA.BIN: exit status $status"
grep -q "Several files match the name in other cases, none as written: DATA.BIN (Data.bin, data.bin)" \
    "$work/several.err" || fail "DATA.BIN: $(cat "$work/several.err")"
grep -q "Script error: Several files match" "$log" || fail "DATA.BIN: not logged"

# 2. A signal while the programmer works: the run ends with status 3 long before the
# operation would, and says so. The programmer is slowed down for these runs only, so that each operation
# takes more than four minutes, twice the patience finish has with the program: programming a
# 27C512 (which no erase precedes) a hundred times slower than a real programmer, the blank
# check and the read of a 27C010 a thousand times. Each run has a programmer fresh from
# its start: one that was sent a download goes on programming what it got.
declare -A slow=([download]=100 [blankcheck]=1000 [read]=1000)
head -c 65536 /dev/urandom > "$jobs/IMAGE.BIN"
echo kept > "$jobs/KEPT.BIN"
for op in download blankcheck read; do
    for sig in TERM HUP; do
        restart_emulator --model Vireo --speed "${slow[$op]}"
        rm -f "$jobs/OUT.BIN"
        signal_during "$op" "$sig"
        echo "SIG$sig during the $op: the run ended in $took ms"
        [ "$status" = 3 ] || fail "SIG$sig during the $op: exit status $status"
        # The run that ends with 3 says why on standard error.
        grep -q "^qel: $jobs/JOB.SCR: .*SIG$sig" "$work/$op-$sig.err" ||
            fail "SIG$sig during the $op: not told why"
        tail -n +$((mark + 1)) "$log" | matches "Ending on SIG$sig" || fail "$op: SIG$sig not logged"
        tail -n +$((mark + 1)) "$log" | matches "Script End" || fail "$op: no Script End"
        [ ! -e "$jobs/OUT.BIN" ] || fail "SIG$sig during the read: OUT.BIN written"
    done
done
[ "$(cat "$jobs/KEPT.BIN")" = kept ] || fail "a file not named was touched"

# The programmer, at its own pace again, serves the next run: a 2716 is read whole.
emulator_console "speed realistic" "speed realistic"
printf 'TYPE 1016\r\nREADKEY NOSTOP NEXT.BIN\r\n' > "$jobs/NEXT.SCR"
start next "$jobs/NEXT.SCR"
finish
[ "$status" = 0 ] || fail "the next run: exit status $status"
[ "$(stat -c %s "$jobs/NEXT.BIN")" = 2048 ] || fail "the next run: NEXT.BIN not read whole"

# 3. SIGHUP during a program the script started: the program and what it started end, the
# settings come back, status 3.
cat > "$jobs/hup.sh" <<'EOF'
#!/bin/sh
trap '' HUP TERM
echo $$ > child.pid
sleep 300 &
echo $! > sleeper.pid
kill -HUP $PPID
wait
EOF
chmod +x "$jobs/hup.sh"
printf 'TYPE 2010\r\nRUN ./HUP.SH\r\nWAIT 100000\r\n' > "$jobs/HUP.SCR"
start hup "$jobs/HUP.SCR"
finish
[ "$status" = 3 ] || fail "SIGHUP in a run: exit status $status"
gone "$jobs/child.pid" || fail "SIGHUP in a run: the program it started still runs"
gone "$jobs/sleeper.pid" || fail "SIGHUP in a run: what that program started still runs"

# 4. Qel killed (kill -9: nothing of it runs any more) during a program the script started,
# which started one that left its session and ignores hangup and terminate: the keeper ends
# them both, and kills what is left when their time is up. Five seconds on, none runs.
cat > "$jobs/detach.sh" <<'EOF'
#!/bin/sh
echo $$ > program.pid
setsid sh -c 'trap "" HUP TERM; echo $$ > detached.pid; exec sleep 300' &
sleep 300
EOF
chmod +x "$jobs/detach.sh"
rm -f "$jobs/program.pid" "$jobs/detached.pid"
printf 'TYPE 2010\r\nRUN ./DETACH.SH\r\nWAIT 100000\r\n' > "$jobs/DETACH.SCR"
start detach "$jobs/DETACH.SCR"
until_or_ended "[ -s '$jobs/program.pid' ] && [ -s '$jobs/detached.pid' ]"
[ -s "$jobs/detached.pid" ] || fail "kill -9 during RUN: the program did not start"
kill -KILL "$app"
finish
sleep 5
for pid in program detached; do
    ! grep -qs '^[0-9]* (.*) [^Z]' "/proc/$(cat "$jobs/$pid.pid")/stat" ||
        fail "kill -9 during RUN: the $pid still runs 5 s later"
done

# 5. A folder or a FIFO given as the script, first or handed to the running program: refused
# with status 2 at once, and the running program goes on unharmed.
mkdir "$jobs/DIR.SCR"
mkfifo "$jobs/FIFO.SCR"
for script in DIR.SCR FIFO.SCR; do
    start "first-$script" "$jobs/$script"
    until_or_ended "grep -q '^qel: ' '$work/first-$script.err'"
    kill -TERM "$app" 2>/dev/null || true
    finish
    [ "$status" = 2 ] || fail "$script: exit status $status"
    grep -q "Can't open file: $jobs/$script (" "$work/first-$script.err" ||
        fail "$script: $(cat "$work/first-$script.err")"
done
start running
until_or_ended "xwininfo -root -tree | matches '\"OSTRAVIX'"
running=$app
for script in DIR.SCR FIFO.SCR; do
    second=0
    timeout "$patience" "$qel" "$jobs/$script" > "$work/second.out" 2> "$work/second.err" || second=$?
    [ "$second" = 2 ] || fail "handed $script: exit status $second"
    grep -q "^qel: $jobs/$script: " "$work/second.err" || fail "handed $script: $(cat "$work/second.err")"
    kill -0 "$running" || fail "handed $script: the running program ended"
done
app=$running
kill -TERM "$app"
finish
[ "$status" = 0 ] || fail "the running program: exit status $status"
echo "signals ended runs at once, and scripts acted on the files they named"

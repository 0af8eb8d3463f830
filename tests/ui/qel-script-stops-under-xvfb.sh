#!/usr/bin/env bash
# Scripts given on the command line that must not hurt, run as a production engineer runs
# them: the real program on a real X server against the emulated Vireo. A line too long, a
# file that is no script and every script error stop the run with a line on standard error
# and in the event log (status 2); a %SERNO the run only passes over asks for nothing;
# SIGTERM and SIGINT abort a run, end the program it started (also what that left for a
# session of its own) and put the settings from before the run back (status 3); a signal ends the program while a modal window of the start
# is up; a read whose window cannot keep the device's bytes stops the run (status 2) and saves
# nothing; a run that has failed ends as failed also when the forced end ends it.
set -euo pipefail

qel=$1
emulator=$2
data=$3

source "$(dirname "$0")/emulated-vireo.sh"
start_emulated_vireo "$emulator" "$data"
conf=$QEL_CONFIG_DIR/ostravix.conf
# The settings the user chose, as a run must leave them: a device of their own, and a folder
# that is not the jobs' folder.
cat >> "$conf" <<CONF
[Software\KVX Electronics\OSTRAVIX\Environment]
"CurrentDir"="$work"
[Software\KVX Electronics\OSTRAVIX\Vireo\Type Settings]
"KVXCode"="2010"
CONF

# The error box of a failed run stays for the operator; a shell that has read the error from
# standard error ends the program with SIGTERM, which keeps the run's status.
stopped_with_error() {
    local name=$1 script=$2
    start "$name" "$script"
    until_or_ended "grep -q '^qel: ' '$work/$name.err'"
    kill -TERM "$app" 2>/dev/null || true
    finish
}

errline() { grep '^qel: ' "$work/$1.err" | head -1; }

# A run that stops on an error: status 2, the error as one line on standard error and in
# the event log.
expect_error() {
    local name=$1 script=$2 said=$3 logged=$4
    stopped_with_error "$name" "$script"
    [ "$status" = 2 ] || fail "$name: exit status $status"
    [ "$(errline "$name")" = "qel: $script: $said" ] ||
        fail "$name: standard error says '$(errline "$name")'"
    grep -qF "Script error: $logged" "$log" || fail "$name: not logged"
}

# 1. A line longer than 132 characters is refused with its number; nothing of it runs.
kept=production_$(printf 'x%.0s' $(seq 110)).bin
echo image > "$jobs/$kept"
echo backup > "$jobs/$kept.bak"
printf 'RUN ./MARK.SH\r\nDELETE %s.bak\r\n' "$kept" > "$jobs/LONG.SCR"
printf '#!/bin/sh\ntouch ran\n' > "$jobs/mark.sh"
chmod +x "$jobs/mark.sh"
expect_error long "$jobs/LONG.SCR" \
    "Line longer than 132 characters, line 2: DELETE production_xxxxxxxxxxxx..." \
    "Line longer than 132 characters, line 2"
[ -f "$jobs/$kept" ] && [ -f "$jobs/$kept.bak" ] || fail "long line: a file was deleted"
[ ! -f "$jobs/ran" ] || fail "long line: the script ran"

# 2. A file that is not text is no script, even when a Ctrl-Z would end it at once.
printf '\177ELF\002\001\001\000\000\000\032\000\n' > "$jobs/TOOL.SCR"
expect_error binary "$jobs/TOOL.SCR" "Not a script (the file is not text): $jobs/TOOL.SCR" \
    "Not a script (the file is not text): $jobs/TOOL.SCR"

# 3. A statement's error in a file with LF line ends: its own line in the excerpt.
printf 'NEW\nGOTO\nEXIT\n' > "$jobs/lf.scr"
expect_error lf "$jobs/lf.scr" "Too few parameters, line 2: GOTO" "Too few parameters, line 2: GOTO"

# 4. A label GOTO cannot find reaches the shell and the event log.
printf 'NEW\r\nGOTO NOWHERE\r\n' > "$jobs/LABEL.SCR"
expect_error label "$jobs/LABEL.SCR" "Undefined label: NOWHERE" "Undefined label: NOWHERE, line 2"

# 5. A %SERNO that GOTO only passes over asks for no serial-number file: the run ends by
# itself, with no box.
printf 'GOTO END\r\nHEADING\r\n"Device %%SERNO"\r\nHEADING_END\r\n:END\r\nRUN TRUE\r\n' > "$jobs/SERNO.SCR"
start serno "$jobs/SERNO.SCR"
finish
[ "$status" = 0 ] || fail "serial number: exit status $status"
! grep -q '^qel: ' "$work/serno.err" || fail "serial number: $(errline serno)"

# 6. SIGTERM during a run: the run is aborted, the program it started ended (it ignores hangup
# and terminate: it is killed), the settings from before the run are kept, status 3.
# Every setting but the window's place and the tip's.
settings() { grep -vE '^"(WindowPos|FilePos|TimeStamp)"' "$conf"; }
before=$(settings)
grep -q "\"CurrentDir\"=\"$work\"" "$conf" || fail "the user's folder is not kept"
grep -q '"KVXCode"="2010"' "$conf" || fail "the user's device is not kept"
cat > "$jobs/stop.sh" <<'EOF'
#!/bin/sh
trap '' HUP TERM
echo $$ > child.pid
sleep 300 &
echo $! > sleeper.pid
kill -TERM $PPID
wait
EOF
chmod +x "$jobs/stop.sh"
printf 'TYPE 1256\r\nVERIFY_LOW 4.50\r\nVERIFY_HIGH 5.50\r\nRUN ./STOP.SH\r\nWAIT 100000\r\n' > "$jobs/TERM.SCR"
start term "$jobs/TERM.SCR"
finish
[ "$status" = 3 ] || fail "SIGTERM in a run: exit status $status"
gone "$jobs/child.pid" || fail "SIGTERM in a run: the program it started still runs"
gone "$jobs/sleeper.pid" || fail "SIGTERM in a run: what that program started still runs"
[ "$(settings)" = "$before" ] || fail "SIGTERM in a run: settings changed: $(diff <(echo "$before") <(settings))"
grep -q "Ending on SIGTERM" "$log" || fail "SIGTERM in a run: not logged"
grep -q "Program ended by Abort (exit status 137): ./STOP.SH" "$log" ||
    fail "SIGTERM in a run: the program's end not logged"

# 6b. SIGTERM to the program while what RUN started has left for a session of its own (setsid)
# and ignores hangup and terminate: it is killed with the program that started it, status 3.
cat > "$jobs/detach.sh" <<'EOF'
#!/bin/sh
echo $$ > child.pid
setsid sh -c 'trap "" HUP TERM; echo $$ > session.pid; sleep 300 & echo $! > detached.pid; wait' &
wait
EOF
chmod +x "$jobs/detach.sh"
rm -f "$jobs/child.pid" "$jobs/session.pid" "$jobs/detached.pid"
printf 'TYPE 1256\r\nRUN ./DETACH.SH\r\nWAIT 100000\r\n' > "$jobs/DETACH.SCR"
start detach "$jobs/DETACH.SCR"
until_or_ended "[ -s '$jobs/detached.pid' ]"
kill -0 "$app" 2> /dev/null || fail "setsid in a run: the program ended before SIGTERM"
kill -TERM "$app"
finish
[ "$status" = 3 ] || fail "setsid in a run: exit status $status"
gone "$jobs/child.pid" || fail "setsid in a run: the program it started still runs"
gone "$jobs/session.pid" || fail "setsid in a run: what left for a session of its own still runs"
gone "$jobs/detached.pid" || fail "setsid in a run: what that session started still runs"
[ "$(settings)" = "$before" ] ||
    fail "setsid in a run: settings changed: $(diff <(echo "$before") <(settings))"

# 7. SIGINT (Ctrl-C at the terminal) alike.
printf '#!/bin/sh\nkill -INT $PPID\n' > "$jobs/int.sh"
chmod +x "$jobs/int.sh"
printf 'TYPE 1256\r\nRUN ./INT.SH\r\nWAIT 100000\r\n' > "$jobs/INT.SCR"
start int "$jobs/INT.SCR"
finish
[ "$status" = 3 ] || fail "SIGINT in a run: exit status $status"
[ "$(settings)" = "$before" ] || fail "SIGINT in a run: settings changed: $(diff <(echo "$before") <(settings))"

# 8. A modal window of the start (the parallel-port question of a first start) does not keep
# the program from ending on a signal, repeated or not; a script given to it does not run.
first=$work/first-config
mkdir -p "$first"
grep -v GotParallelPort "$conf" > "$first/ostravix.conf"
printf 'RUN ./MARK.SH\r\n' > "$jobs/MARK.SCR"
for with in none script; do
    rm -f "$jobs/ran"
    if [ $with = script ]; then
        QEL_CONFIG_DIR=$first start "first-$with" "$jobs/MARK.SCR"
    else
        QEL_CONFIG_DIR=$first start "first-$with"
    fi
    until_or_ended "xwininfo -root -tree | matches '\"OSTRAVIX\": '"
    xwininfo -root -tree | matches '"OSTRAVIX": ' || fail "first start: no question came up"
    kill -TERM "$app"
    kill -TERM "$app" 2>/dev/null || true
    finish
    expected=$([ $with = script ] && echo 3 || echo 0)
    [ "$status" = "$expected" ] || fail "first start ($with): exit status $status"
    [ ! -f "$jobs/ran" ] || fail "first start: the script ran"
    ! grep -q '"GotParallelPort"' "$first/ostravix.conf" ||
        fail "first start: the question was answered for the user"
done

# 9. A read whose window cannot keep the device's bytes (the temporary folder a disk of 1 MiB
# of its own, where the test may mount one, and the device 1 MiB): the run stops with status 2
# and the reason on standard error, and no file is saved. The operator answers its box.
if mount -t tmpfs -o size=1m,mode=0700 tmpfs "$TMPDIR" 2> /dev/null; then
    restart_emulator --model Vireo --type 0x1080
    rm -f "$jobs/OUT.BIN"
    printf 'TYPE 1080\r\nREADKEY NOSTOP OUT.BIN\r\n' > "$jobs/FULL.SCR"
    start full "$jobs/FULL.SCR"
    operate
    finish
    umount "$TMPDIR"
    [ "$status" = 2 ] || fail "read on a full temporary folder: exit status $status"
    grep -q "^qel: $jobs/FULL.SCR: The operation was stopped at address [0-9A-F]*: .*(No space left on device)" \
        "$work/full.err" || fail "read on a full temporary folder: not told why"
    [ "$(grep -c '^qel: ' "$work/full.err")" = 1 ] ||
        fail "read on a full temporary folder: told more than once: $(cat "$work/full.err")"
    [ ! -e "$jobs/OUT.BIN" ] || fail "read on a full temporary folder: OUT.BIN was saved"
else
    echo "no file system of its own can be mounted here (it needs root): the read on a full temporary folder is not tried"
fi

# 10. A run that an error has ended, told to end while its main thread is held there (as a long
# call would hold it): the forced end comes, and the status is the failed run's, 2, not an
# aborted run's.
printf 'GOTO NOWHERE\r\n' > "$jobs/HELD.SCR"
before=$(wc -l < "$log")
QEL_TEST_HOLD_MAIN_THREAD=script-error start held "$jobs/HELD.SCR"
until_or_ended "tail -n +$((before + 1)) '$log' | matches 'Main thread held for a test'"
kill -0 "$app" 2> /dev/null || fail "held after its error: ended before the signal"
kill -TERM "$app"
finish
[ "$status" = 2 ] || fail "held after its error: exit status $status"
! tail -n +$((before + 1)) "$log" | matches "Ending on SIGTERM" ||
    fail "held after its error: the main thread came back to its event loop"
echo "scripts stopped where they must, and signals ended runs and the program"

#!/usr/bin/env bash
# A second start of the real program while the first runs, as the desktop's "Open with" and a
# production shell make it: the first opens the file handed to it and comes forward, runs a
# script handed to it (and stays open, with the user's windows) while the second tells its
# shell how the script ended, refuses a script while another runs and says so, and aborts a
# handed script whose starter was told to end; a file handed over again while its window holds
# only part of it is read again; a command line that cannot be taken is not handed over. A
# file's starter waits for its file and ends with 0 only once it is open in a window: a file
# not there, one that does not load whole, one handed to a program that runs a command-line
# script or that is ending end it with 1 and why. A start without a display hands its script
# over all the same, also while the first is still coming up; alone it says a display is
# needed. A start told to end at its first look runs nothing; a script whose program is killed
# before it began is said never to have begun. The lock and the socket live in the user's
# runtime folder.
set -euo pipefail

qel=$1
emulator=$2
data=$3

source "$(dirname "$0")/emulated-vireo.sh"
start_emulated_vireo "$emulator" "$data"

# Waits until the condition holds, at most patience.
until_true() {
    for _ in $(seq $((patience * 10))); do
        eval "$1" && return 0
        sleep 0.1
    done
    return 1
}

# A later start, given at most patience; its exit status in status, its error output in
# $work/NAME.err.
second() {
    local name=$1
    shift
    status=0
    timeout "$patience" "$qel" "$@" > "$work/$name.out" 2> "$work/$name.err" || status=$?
}

window_named() { xwininfo -root -tree | matches -F "\"OSTRAVIX - $1\""; }

# handed_to_fresh_start NAME FILE: a first start with settings of its own that name no
# connection (it asks its first questions, so its start is not over) in $first, and a later
# start that hands it FILE in $starter, once the request waits there; the later start's output
# in $work/NAME.out and NAME.err.
handed_to_fresh_start() {
    local name=$1 file=$2
    # Only this request's line counts: the log starts anew (no Qel runs now).
    log_mark > /dev/null
    mkdir -p "$work/$name-config"
    QEL_CONFIG_DIR=$work/$name-config "$qel" > "$work/$name-first.out" 2> "$work/$name-first.err" &
    first=$!
    until_true "xwininfo -root -tree | matches -E '\"(OSTRAVIX|Mode Selection)\": '" ||
        fail "$name: a fresh start asked nothing"
    "$qel" "$file" > "$work/$name.out" 2> "$work/$name.err" &
    starter=$!
    until_true "grep -F 'Handed over: ' '$log' | matches -F '$file'" ||
        fail "$name: $file was not handed over"
}

# end_first SIGNAL: ends the first with the signal, waits for it and then for the later start,
# whose exit status goes to status.
end_first() {
    kill -"$1" "$first"
    wait "$first" || true
    status=0
    wait "$starter" || status=$?
}

"$qel" > "$work/first.out" 2> "$work/first.err" &
first=$!
until_true "xwininfo -root -tree | matches '\"OSTRAVIX' && grep -q 'Mode = ' '$log' 2>/dev/null" ||
    fail "the first start showed no window"
[ -e "$XDG_RUNTIME_DIR/qel.lock" ] || fail "no lock in the runtime folder"
[ -S "$XDG_RUNTIME_DIR/qel.socket" ] || fail "no socket in the runtime folder"

# 1. A file, named relative to the second start's folder: the first opens it.
printf ':0400000001020304F2\r\n:00000001FF\r\n' > "$jobs/image.hex"
cd "$jobs"
second open image.hex
cd - > /dev/null
[ "$status" = 0 ] || fail "open: exit status $status"
until_true "window_named image.hex" || fail "open: the first did not open the file"

# 1b. After "--" a file whose name starts with a dash is a file.
cp "$jobs/image.hex" "$jobs/-x.hex"
cd "$jobs"
second dashed -- -x.hex
cd - > /dev/null
[ "$status" = 0 ] || fail "open -x.hex: exit status $status"
until_true "window_named -x.hex" || fail "open -x.hex: the first did not open the file"

# 2. A start without arguments only raises the first.
second raise
[ "$status" = 0 ] || fail "raise: exit status $status"

# 3. A script runs in the first, which stays open; the shell gets its result.
printf 'NEW\r\nRUN TRUE\r\n' > "$jobs/GOOD.SCR"
second good "$jobs/GOOD.SCR"
[ "$status" = 0 ] || fail "script: exit status $status"
grep -qF "> RunScript ($jobs/GOOD.SCR)" "$log" || fail "script: no run in the log"
printf 'RUN FALSE\r\n' > "$jobs/failing.scr"
second failing "$jobs/failing.scr"
[ "$status" = 1 ] || fail "failing script: exit status $status"
kill -0 "$first" 2>/dev/null || fail "the first ended after a script handed to it"
# The user's window of section 1 is theirs, not the runs': it stays open.
grep -qF "Closing $jobs/image.hex" "$log" && fail "script: it closed the user's window"

# 3b. A command line that cannot be taken is refused by the later start itself: status 2, the
# argument named, and nothing handed over.
runs=$(grep -cF "> RunScript ($jobs/GOOD.SCR)" "$log")
for args in "$jobs/GOOD.SCR $jobs/failing.scr|one argument too many: $jobs/failing.scr" \
            "--verison $jobs/GOOD.SCR|unknown option --verison"; do
    # shellcheck disable=SC2086 # the arguments are split at blanks on purpose
    second refused-args ${args%%|*}
    [ "$status" = 2 ] || fail "refused command line ${args%%|*}: exit status $status"
    grep -qxF "qel: ${args#*|}" "$work/refused-args.err" ||
        fail "refused command line ${args%%|*}: not told why"
done
[ "$(grep -cF "> RunScript ($jobs/GOOD.SCR)" "$log")" = "$runs" ] ||
    fail "a refused command line handed its script over"

# 4. A script handed over while another runs there is refused, and the starter says why.
printf 'WAIT 100000\r\n' > "$jobs/LONG.SCR"
timeout $((patience * 2)) "$qel" "$jobs/LONG.SCR" > "$work/long.out" 2> "$work/long.err" &
long=$!
until_true "grep -qF '> RunScript ($jobs/LONG.SCR)' '$log'" || fail "long script: not started"
second refused "$jobs/GOOD.SCR"
[ "$status" = 2 ] || fail "second script: exit status $status"
grep -qF "qel: $jobs/GOOD.SCR: Script not run: another script is running: $jobs/LONG.SCR" "$work/refused.err" ||
    fail "second script: the refusal was not told"

# 5. The long script's starter told to end: the first aborts the run and stays open.
kill -TERM "$long"
long_status=0
wait "$long" || long_status=$?
[ "$long_status" = 3 ] || fail "stopped starter: exit status $long_status"
until_true "[ \$(grep -c 'Script End' '$log') -ge 3 ]" || fail "stopped starter: the run went on"
kill -0 "$first" 2>/dev/null || fail "the first ended with the aborted run"

# 6. The first is free again: a file handed over now opens at once.
cp "$jobs/image.hex" "$jobs/later.hex"
second later "$jobs/later.hex"
[ "$status" = 0 ] || fail "open after the run: exit status $status"
until_true "window_named later.hex" || fail "open after the run: not opened"

# 7. A file whose record has a bad checksum opens "(not loaded whole)" after its message, which
# its starter, waiting for the file, says too before it ends with 1. Once it is mended (written
# anew in its place), handing it over again reads it again: its window is whole, and the log
# says so.
printf ':0400000001020304F3\r\n:00000001FF\r\n' > "$jobs/mend.hex"
"$qel" "$jobs/mend.hex" > "$work/damaged.out" 2> "$work/damaged.err" &
starter=$!
until_true "xwininfo -root -tree | matches '\"Error\": '" || fail "damaged file: no message"
until_true "grep -q 'checksum' '$work/damaged.err'" || fail "damaged file: not said to the starter"
kill -0 "$starter" 2> /dev/null || fail "damaged file: the starter did not wait for its file"
xdotool search --name '^Error$' | head -1 | xargs -I{} xdotool windowfocus --sync {} key Return
status=0
wait "$starter" || status=$?
[ "$status" = 1 ] || fail "damaged file: exit status $status"
until_true "window_named 'mend.hex (not loaded whole)'" || fail "damaged file: not marked"
printf ':0400000001020304F2\r\n:00000001FF\r\n' > "$jobs/mend.new"
mv "$jobs/mend.new" "$jobs/mend.hex"
second mended "$jobs/mend.hex"
[ "$status" = 0 ] || fail "mended file: exit status $status"
until_true "grep -qF 'Opening $jobs/mend.hex again' '$log'" || fail "mended file: not read again"
until_true "window_named mend.hex" || fail "mended file: still marked"
window_named 'mend.hex (not loaded whole)' && fail "mended file: still marked"

# 8. A file that is not there is refused by its starter, with status 1 and why; the first
# opens nothing.
second missing "$jobs/missing.hex"
[ "$status" = 1 ] || fail "missing file: exit status $status"
grep -qxF "qel: $jobs/missing.hex: No such file or directory" "$work/missing.err" ||
    fail "missing file: not told why: $(cat "$work/missing.err")"
grep -qF "Opening $jobs/missing.hex" "$log" && fail "missing file: handed over"

# 9. A start without a display (a line's service, an ssh session) hands its script over all the
# same, and ends with its run's status.
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$qel")
status=0
timeout "$patience" "${no_display[@]}" "$jobs/failing.scr" > "$work/headless.out" \
    2> "$work/headless.err" || status=$?
[ "$status" = 1 ] || fail "script without a display: exit status $status: $(cat "$work/headless.err")"
kill -TERM "$first"
wait "$first" || true
[ ! -e "$XDG_RUNTIME_DIR/qel.socket" ] || fail "the socket was left behind"

# 10. Alone, a start without a display cannot show its window: status 2 and the program's own
# line that says a display is needed, with Qt's cause but not its advice to reinstall (wrong
# here), and nothing left running.
status=0
timeout "$patience" "${no_display[@]}" "$jobs/GOOD.SCR" > "$work/alone.out" 2> "$work/alone.err" ||
    status=$?
[ "$status" = 2 ] || fail "alone without a display: exit status $status"
grep -q "^qel: a display is needed" "$work/alone.err" ||
    fail "alone without a display: not told why: $(cat "$work/alone.err")"
[ "$(grep -c -v -e '^qel: a display is needed' -e '^  (a start that hands' "$work/alone.err")" = 0 ] ||
    fail "alone without a display: more than the program's line: $(cat "$work/alone.err")"
matches -i "reinstall" "$work/alone.err" && fail "alone without a display: Qt's advice to reinstall"
matches -F "DISPLAY is not set): " "$work/alone.err" ||
    fail "alone without a display: no cause: $(cat "$work/alone.err")"
[ ! -e "$XDG_RUNTIME_DIR/qel.socket" ] || fail "alone without a display: a socket was left"

# 11. A program that runs the script of its command line closes when it ends: a file handed to
# it is refused with a line that says so, not opened to be closed unseen.
printf 'WAIT 100000\r\n' > "$jobs/W.SCR"
"$qel" "$jobs/W.SCR" > "$work/w.out" 2> "$work/w.err" &
first=$!
until_true "grep -qF '> RunScript ($jobs/W.SCR)' '$log'" || fail "command-line script: not started"
second board "$jobs/later.hex"
[ "$status" = 1 ] || fail "file to a script's program: exit status $status"
grep -qF "qel: $jobs/later.hex: not opened: the running program runs the script $jobs/W.SCR" \
    "$work/board.err" || fail "file to a script's program: not told why: $(cat "$work/board.err")"
kill -TERM "$first"
wait "$first" || true

# 12. A file handed to a program that is told to end while the file waits for it (its start
# still asking its first questions, the settings naming no connection): the starter ends with
# 1 and why.
handed_to_fresh_start ending "$jobs/later.hex"
# The request waits in the program until its start is over.
kill -0 "$starter" 2> /dev/null || fail "ending program: the starter did not wait for its file"
end_first TERM
[ "$status" = 1 ] || fail "ending program: the starter's status $status"
grep -qE "qel: $jobs/later.hex: not (taken: the running program is ending|opened: the running program ended before it opened it)" \
    "$work/ending.err" || fail "ending program: not told why: $(cat "$work/ending.err")"

# 13. A start without a display that comes while the first holds its place but is not up yet
# (held by the test before its window system) waits for it, and hands its script over once the
# first answers: it never takes itself for the first.
hold=$work/hold-before-window
QEL_TEST_HOLD_AT=before-window QEL_TEST_HOLD_FILE=$hold "$qel" > "$work/held.out" \
    2> "$work/held.err" &
first=$!
until_true "[ -e '$hold' ]" || fail "held first: never held"
waiting=$work/hold-waiting
QEL_TEST_HOLD_AT=waiting-for-first QEL_TEST_HOLD_FILE=$waiting "${no_display[@]}" \
    "$jobs/GOOD.SCR" > "$work/early.out" 2> "$work/early.err" &
later=$!
until_true "[ -e '$waiting' ] || ! kill -0 $later 2> /dev/null" || fail "early start: neither waited nor ended"
[ -e "$waiting" ] || fail "early start: did not wait for the first: $(cat "$work/early.err")"
rm -f "$waiting" "$hold"
status=0
wait "$later" || status=$?
[ "$status" = 0 ] || fail "early start: exit status $status: $(cat "$work/early.err")"
grep -qF "> RunScript ($jobs/GOOD.SCR)" "$log" || fail "early start: its script did not run"

# 14. A file handed over that opens "(not loaded whole)" without a box (nothing of its format
# in it: empty, plain text, S-records of a header and an end only): its starter ends with 1 and
# a line that says why.
: > "$jobs/empty.hex"
printf 'just some words\n' > "$jobs/words.hex"
printf 'hello\n' > "$jobs/text.s"
printf 'hello\n' > "$jobs/text.mot"
printf 'S00600004844521B\r\nS9030000FC\r\n' > "$jobs/header.s"
: > "$jobs/empty.bin"
no_record='ERROR: No record matching the selected file format was found.'
declare -A why=([empty.hex]='ERROR: The file is empty' [words.hex]="$no_record"
                [text.s]="$no_record" [text.mot]="$no_record"
                [header.s]='ERROR: No data record' [empty.bin]='ERROR: The file is empty')
for file in empty.hex words.hex text.s text.mot header.s empty.bin; do
    name=${file/./-}
    second "$name" "$jobs/$file"
    [ "$status" = 1 ] || fail "$file: exit status $status"
    matches -F "qel: $jobs/$file: opened, but not loaded whole: ${why[$file]}" "$work/$name.err" ||
        fail "$file: not told why: $(cat "$work/$name.err")"
    # In the words the file's information uses, without the window's advice and its blanks.
    [ "${why[$file]}" != "$no_record" ] || matches -xF "qel: $jobs/$file: opened, but not loaded whole: $no_record" \
        "$work/$name.err" || fail "$file: not told in one line: $(cat "$work/$name.err")"
done
kill -TERM "$first"
wait "$first" || true

# 15. A start told to end at its first look (held there by the test) runs nothing of its
# command line: a script start ends with 3 and its script never runs; a window start ends.
printf 'RUN ./MARK.SH\r\n' > "$jobs/MARK.SCR"
printf '#!/bin/sh\ntouch ran\n' > "$jobs/mark.sh"
chmod +x "$jobs/mark.sh"
for with in script window; do
    rm -f "$jobs/ran"
    hold=$work/hold-first-look-$with
    args=()
    [ "$with" = script ] && args=("$jobs/MARK.SCR")
    QEL_TEST_HOLD_AT=first-look QEL_TEST_HOLD_FILE=$hold "$qel" "${args[@]}" \
        > "$work/look-$with.out" 2> "$work/look-$with.err" &
    starter=$!
    until_true "[ -e '$hold' ]" || fail "first look ($with): never held"
    kill -TERM "$starter"
    status=0
    timeout "$patience" tail --pid="$starter" -f /dev/null || fail "first look ($with): did not end"
    wait "$starter" || status=$?
    rm -f "$hold"
    expected=$([ "$with" = script ] && echo 3 || echo 0)
    [ "$status" = "$expected" ] || fail "first look ($with): exit status $status"
    [ ! -e "$jobs/ran" ] || fail "first look ($with): the script ran"
done

# 16. A script that waits in the running program for its start to be over (a first question
# up) when the program is killed: its starter says the script never began.
cp "$jobs/GOOD.SCR" "$jobs/ORPHAN.SCR"
handed_to_fresh_start orphan "$jobs/ORPHAN.SCR"
end_first KILL
[ "$status" = 2 ] || fail "killed program: the starter's status $status"
grep -qF "qel: $jobs/ORPHAN.SCR: the running program ended before the script began" \
    "$work/orphan.err" || fail "killed program: not told the script never began: $(cat "$work/orphan.err")"
echo "a second start handed its file or script to the running program"

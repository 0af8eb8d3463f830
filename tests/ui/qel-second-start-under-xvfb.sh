#!/usr/bin/env bash
# A second start of the real program while the first runs, as the desktop's "Open with" and a
# production shell make it: the first opens the file handed to it and comes forward, runs a
# script handed to it (and stays open, with the user's windows) while the second tells its
# shell how the script ended, refuses a script while another runs and says so, and aborts a
# handed script whose starter was told to end; a file handed over again while its window holds
# only part of it is read again; a command line that cannot be taken is not handed over. The
# lock and the socket live in the user's runtime folder.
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

window_named() { xwininfo -root -tree | grep -qF "\"OSTRAVIX - $1\""; }

"$qel" > "$work/first.out" 2> "$work/first.err" &
first=$!
until_true "xwininfo -root -tree | grep -q '\"OSTRAVIX' && grep -q 'Mode = ' '$log' 2>/dev/null" ||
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

# 7. A file whose record has a bad checksum opens "(not loaded whole)" after its message. Once
# it is mended (written anew in its place), handing it over again reads it again: its window is
# whole, and the log says so.
printf ':0400000001020304F3\r\n:00000001FF\r\n' > "$jobs/mend.hex"
second damaged "$jobs/mend.hex"
[ "$status" = 0 ] || fail "damaged file: exit status $status"
until_true "xwininfo -root -tree | grep -q '\"Error\": '" || fail "damaged file: no message"
xdotool search --name '^Error$' | head -1 | xargs -I{} xdotool windowfocus --sync {} key Return
until_true "window_named 'mend.hex (not loaded whole)'" || fail "damaged file: not marked"
printf ':0400000001020304F2\r\n:00000001FF\r\n' > "$jobs/mend.new"
mv "$jobs/mend.new" "$jobs/mend.hex"
second mended "$jobs/mend.hex"
[ "$status" = 0 ] || fail "mended file: exit status $status"
until_true "grep -qF 'Opening $jobs/mend.hex again' '$log'" || fail "mended file: not read again"
until_true "window_named mend.hex" || fail "mended file: still marked"
window_named 'mend.hex (not loaded whole)' && fail "mended file: still marked"

kill -TERM "$first"
wait "$first" || true
[ ! -e "$XDG_RUNTIME_DIR/qel.socket" ] || fail "the socket was left behind"
echo "a second start handed its file or script to the running program"

#!/usr/bin/env bash
# A later start hands the running program a file or a script, and then goes while the work it
# asked for holds a box, a long load or a run: a file's starter, which waits for its file, is
# killed, a script's starter may be told to end or be killed, and the running program itself may
# be told to end meanwhile. The running program outlives all of it with the user's windows; a script's starter
# says each error of the run as it comes and ends with the run's own status; told to end, it
# takes the run with it, boxes and job report included, and the next script runs.
set -euo pipefail

qel=$1
emulator=$2
data=$3

source "$(dirname "$0")/emulated-vireo.sh"
start_emulated_vireo "$emulator" "$data"
# The device in the socket holds data: programming it first asks for a blank one.
head -c 65536 /dev/urandom > "$jobs/DATA.BIN"
restart_emulator --model Vireo --type 0x1512 --load "0:$jobs/DATA.BIN"

until_true() {
    for _ in $(seq $((patience * 10))); do
        eval "$1" && return 0
        sleep 0.1
    done
    return 1
}

window_up() { xwininfo -root -tree | matches -F "\"$1\""; }

# Return to the window with this title, as the operator presses it.
press_return() {
    xdotool search --name "^$1\$" | head -1 | xargs -I{} xdotool windowfocus --sync {} key Return
}

# The running program is still there, and still takes what a later start asks.
first_alive() {
    if ! kill -0 "$first" 2> /dev/null; then
        local code=0
        wait "$first" || code=$?
        fail "$1: the running program ended with status $code"
    fi
    local code=0
    timeout "$patience" "$qel" > /dev/null 2> "$work/raise.err" || code=$?
    [ "$code" = 0 ] || fail "$1: the running program did not answer a raise ($code)"
}

# A script handed over in the background: its starter's pid in starter, its output in
# $work/NAME.err.
hand_script() {
    local name=$1 script=$2
    "$qel" "$script" > "$work/$name.out" 2> "$work/$name.err" &
    starter=$!
}

# The starter's end, at most patience; sets code.
starter_end() {
    code=0
    for _ in $(seq $((patience * 10))); do kill -0 "$starter" 2> /dev/null || break; sleep 0.1; done
    kill -0 "$starter" 2> /dev/null && { kill -KILL "$starter"; code=124; return; }
    wait "$starter" || code=$?
}

# Nothing of the run is left on the screen.
run_closed() {
    until_true "! window_up 'Job Report' && ! window_up Error && ! window_up OSTRAVIX" ||
        fail "$1: the run's windows stayed"
}

"$qel" > "$work/first.out" 2> "$work/first.err" &
first=$!
until_true "xwininfo -root -tree | matches '\"OSTRAVIX' && grep -q 'Mode = ' '$log' 2>/dev/null" ||
    fail "the first start showed no window"

# 1. A file that fails to load: its box is up when its starter, which waits for the file, is
# killed. OK, and the program goes on; the same when the file, open "(not loaded whole)", is
# handed over again.
python3 - "$jobs/bad.hex" << 'PY'
import sys
lines = []
for address in range(0, 32768, 16):
    record = [16, address >> 8, address & 0xFF, 0] + [(address + i) & 0xFF for i in range(16)]
    checksum = -sum(record) & 0xFF
    if address == 0x4000:
        checksum = (checksum + 1) & 0xFF
    lines.append(':' + ''.join('%02X' % b for b in record) + '%02X' % checksum)
lines.append(':00000001FF')
open(sys.argv[1], 'w').write('\r\n'.join(lines) + '\r\n')
PY
for round in first again; do
    "$qel" "$jobs/bad.hex" 2> "$work/bad.err" &
    starter=$!
    until_true "window_up Error" || fail "bad file ($round): no box"
    # The starter's end reaches the program while the box is up.
    kill -KILL "$starter"
    wait "$starter" 2> /dev/null || true
    sleep 1
    press_return Error
    until_true "! window_up Error" || fail "bad file ($round): the box stayed"
    first_alive "bad file ($round)"
    window_up "OSTRAVIX - bad.hex (not loaded whole)" || fail "bad file ($round): not marked"
done
grep -qF "Opening $jobs/bad.hex again" "$log" || fail "bad file: not read again"

# 2. Two large files one after the other: the first's starter goes while it loads (a load this
# long lets events through).
python3 - "$jobs/big.hex" << 'PY'
import random, sys
random.seed(75)
lines = []
for address in range(0, 16 << 20, 32):
    if address % 0x10000 == 0:
        upper = [2, 0, 0, 4, address >> 24, (address >> 16) & 0xFF]
        lines.append(':' + bytes(upper).hex().upper() + '%02X' % (-sum(upper) & 0xFF))
    record = bytes([32, (address >> 8) & 0xFF, address & 0xFF, 0]) + random.randbytes(32)
    lines.append(':' + record.hex().upper() + '%02X' % (-sum(record) & 0xFF))
lines.append(':00000001FF')
open(sys.argv[1], 'w').write('\r\n'.join(lines) + '\r\n')
PY
cp "$jobs/big.hex" "$jobs/big2.hex"
"$qel" "$jobs/big.hex" 2> "$work/big.err" &
starter=$!
# The second comes once the first's starter has gone, while the first loads or just after.
until_true "grep -qF 'Opening $jobs/big.hex' '$log'" || fail "large files: the first was not opened"
kill -KILL "$starter"
wait "$starter" 2> /dev/null || true
code=0
timeout "$patience" "$qel" "$jobs/big2.hex" 2> "$work/big2.err" || code=$?
[ "$code" = 0 ] || fail "large file big2.hex: the starter's status $code"
until_true "window_up 'OSTRAVIX - big2.hex'" || fail "large files: the second did not open"
first_alive "large files"

# 2b. Handed over under names that list no format, files of records are opened as their records
# whatever an editor made of their text (a Latin-1 comment first, files joined one after
# another), a binary holding lines of records as the binary it is; text of a Windows editor is
# refused as text, and its starter told why.
printf '; r\xe9vision 3\r\n:0401100041424344E1\r\n:00000001FF\r\n' > "$jobs/c.ihx"
printf 'S00600004844521B\r\nS1050000414277\r\nS9030000FC\r\n' > "$jobs/one.s"
printf 'S00600004844521B\r\nS1050002414275\r\nS9030000FC\r\n' > "$jobs/two.s"
cat "$jobs/one.s" "$jobs/two.s" > "$jobs/joined.s19"
head -c 300 /dev/urandom > "$jobs/fw.img"
printf '\n/0000020241420B\n/00000000\n' >> "$jobs/fw.img"
head -c 200 /dev/urandom >> "$jobs/fw.img"
for handed in "c.ihx:Intel Hexadecimal" "joined.s19:Motorola Hexadecimal" "fw.img:Binary"; do
    file=${handed%%:*} format=${handed#*:}
    code=0
    timeout "$patience" "$qel" "$jobs/$file" 2> "$work/$file.err" || code=$?
    [ "$code" = 0 ] || fail "$file: the starter's status $code: $(cat "$work/$file.err")"
    until_true "window_up 'OSTRAVIX - $file'" || fail "$file: no window"
    grep -A1 -F "File $file Settings:" "$log" | grep -qF "format = $format" ||
        fail "$file: not read as $format"
done
printf 'Pr\xfcfprotokoll \x93Serie 4\x94\r\nGut.\r\n' > "$jobs/w.dat"
"$qel" "$jobs/w.dat" 2> "$work/w.err" &
starter=$!
until_true "window_up Error" || fail "Windows-1252 text: no box"
press_return Error
starter_end
[ "$code" = 1 ] || fail "Windows-1252 text: the starter's status $code"
grep -qF "holds text, but no records of a format read here" "$work/w.err" ||
    fail "Windows-1252 text: the starter was not told why: $(cat "$work/w.err")"
first_alive "files of records"

# 3. A script's error reaches its starter while the box that shows it is up; OK ends the run,
# and the starter with its status.
printf 'TYPE 1512\r\nGOTO NOWHERE\r\n' > "$jobs/UNDEF.SCR"
said="qel: $jobs/UNDEF.SCR: Undefined label: NOWHERE"
hand_script undef "$jobs/UNDEF.SCR"
# A script's error box is captioned with the program's name.
until_true "window_up OSTRAVIX" || fail "undefined label: no box"
until_true "grep -qxF '$said' '$work/undef.err'" || fail "undefined label: not said while the box is up"
press_return OSTRAVIX
starter_end
[ "$code" = 2 ] || fail "undefined label: the starter's status $code"
run_closed "undefined label"

# 4. Its starter told to end while the box is up: the box and the job report close, the starter
# ends with the run's status, and the next script runs.
printf 'RUN TRUE\r\n' > "$jobs/GOOD.SCR"
hand_script undef-term "$jobs/UNDEF.SCR"
until_true "window_up OSTRAVIX" || fail "undefined label, SIGTERM: no box"
until_true "grep -qxF '$said' '$work/undef-term.err'" || fail "undefined label, SIGTERM: not said"
kill -TERM "$starter"
starter_end
[ "$code" = 2 ] || fail "undefined label, SIGTERM: the starter's status $code"
run_closed "undefined label, SIGTERM"
first_alive "undefined label, SIGTERM"
hand_script good "$jobs/GOOD.SCR"
starter_end
[ "$code" = 0 ] || fail "the script after the stopped run: status $code"

# 5. The programmer asks for a blank device; the starter is told to end (it ends as aborted),
# or killed (it says nothing): either way the question closes and the run ends.
printf 'TYPE 1512\r\nPROGKEY NOSTOP DATA.BIN\r\n' > "$jobs/NB.SCR"
for signal in TERM KILL; do
    hand_script "nb-$signal" "$jobs/NB.SCR"
    until_true "window_up OSTRAVIX" || fail "not blank, SIG$signal: no question"
    kill -"$signal" "$starter"
    starter_end
    if [ "$signal" = TERM ]; then
        [ "$code" = 3 ] || fail "not blank, SIGTERM: the starter's status $code"
        grep -qxF "qel: $jobs/NB.SCR: the script was aborted: SIGTERM" "$work/nb-TERM.err" ||
            fail "not blank, SIGTERM: the starter did not say why it ended"
    fi
    run_closed "not blank, SIG$signal"
    first_alive "not blank, SIG$signal"
    hand_script "good-$signal" "$jobs/GOOD.SCR"
    starter_end
    [ "$code" = 0 ] || fail "the script after the run stopped by SIG$signal: status $code"
done

# 6. The running program told to end while the question is up: it ends of itself, the run
# aborted, and the starter hears the end.
hand_script nb-first "$jobs/NB.SCR"
until_true "window_up OSTRAVIX" || fail "not blank, the first ends: no question"
kill -TERM "$first"
first_code=0
for _ in $(seq $((patience * 10))); do kill -0 "$first" 2> /dev/null || break; sleep 0.1; done
wait "$first" || first_code=$?
[ "$first_code" = 3 ] || fail "the first told to end during a run: status $first_code"
grep -q 'AddressSanitizer' "$work/first.err" && fail "the first told to end: $(cat "$work/first.err")"
starter_end
[ "$code" = 3 ] || fail "the starter of the run the first's end aborted: status $code"

# 7. The same, but the program's main thread is held once the run has ended, so the bound ends
# it: the status is still the aborted run's, not the 0 of a program whose run is over.
before=$(wc -l < "$log")
QEL_TEST_HOLD_MAIN_THREAD=run-ended "$qel" > "$work/held-first.out" 2> "$work/held-first.err" &
first=$!
until_true "xwininfo -root -tree | matches '\"OSTRAVIX' && tail -n +$((before + 1)) '$log' | matches 'Mode = '" ||
    fail "the held first start showed no window"
hand_script nb-held "$jobs/NB.SCR"
until_true "window_up OSTRAVIX" || fail "not blank, the held first ends: no question"
kill -TERM "$first"
until_true "tail -n +$((before + 1)) '$log' | matches 'Main thread held for a test'" ||
    fail "the first told to end during a run: its main thread was not held after the run"
first_code=0
for _ in $(seq $((patience * 10))); do kill -0 "$first" 2> /dev/null || break; sleep 0.1; done
kill -0 "$first" 2> /dev/null && fail "the held first was not ended by its bound"
wait "$first" || first_code=$?
[ "$first_code" = 3 ] || fail "the held first told to end during a run: status $first_code"
starter_end
[ "$code" != 0 ] && [ "$code" != 124 ] ||
    fail "the starter of the run the held first's end aborted: status $code"
echo "the running program outlived every later start, and their runs ended with them"

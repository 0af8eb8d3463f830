#!/usr/bin/env bash
# Production runs as the line runs them: the real program on a real X server against the
# emulated programmers. A finished gang report that waits for the operator does not keep a
# signal from ending the program (SIGTERM from a service stop, SIGINT from the terminal), on a
# Halcyon40 with a failed socket, on a Halcyon10, on a report where every socket passed. A
# serial-number control file that is a folder or a FIFO is refused with "Can't open file: " and
# why, in a script's SER_NO FILE (the run ends with status 2 and programs nothing) and when the
# settings name it at start (no crash, no hang). Two stations that name one control file by two
# hard links are both refused, program nothing, and leave it one file. A link that fails inside
# a statement ends the run there with status 2. Esc aborts a running gang report as Abort does,
# and Return on a finished one closes it without programming the sockets again.
set -euo pipefail

qel=$(readlink -f "$1")
emulator=$(readlink -f "$2")
data=$(readlink -f "$3")

source "$(dirname "$0")/emulated-vireo.sh"
start_emulated_vireo "$emulator" "$data"
conf=$QEL_CONFIG_DIR/ostravix.conf
head -c 65536 /dev/urandom > "$jobs/IMAGE.BIN"
# The scripts name their files as the line's do, beside the program's working folder.
cd "$jobs"

window() { xwininfo -root -tree | matches "\"$1\": "; }

# Presses Enter on the window with this title, as the operator does on its OK.
press_enter_on() {
    local id
    id=$(xdotool search --name "^$1\$" | head -1)
    [ -n "$id" ] || return 1
    xdotool windowfocus --sync "$id" key Return
}

# 1. A finished gang report waits for OK, as long as nobody presses it: a signal ends the
# program all the same (how long each took is printed).
gang_report() {
    local name=$1 signal=$2 script=$3
    shift 3
    restart_emulator "$@"
    printf "$script" > "$jobs/$name.SCR"
    start "$name" "$jobs/$name.SCR"
    # The report has finished once its checksum was asked for, the program's last step.
    until_or_ended "window 'Program Device Report' && grep -q '^QHMC' '$log'"
    window "Program Device Report" || fail "$name: no report waits"
    sleep 0.5
    kill -0 "$app" 2>/dev/null || fail "$name: the program ended by itself"
    local from
    from=$(date +%s%N)
    kill "-$signal" "$app"
    finish
    local took=$((($(date +%s%N) - from) / 1000000))
    [ "$status" != 124 ] || fail "$name: still running $patience s after SIG$signal"
    [ "$status" = 3 ] || fail "$name: exit status $status"
    grep -q "Ending on SIG$signal" "$log" || fail "$name: not logged"
    echo "$name: ended $took ms after SIG$signal"
}
download='TYPE 1512\r\nDOWNLOAD NOSTOP 0 FFFF IMAGE.BIN 0\r\n'
gang_report locked40 TERM "${download}PROGKEY NOSTOP\r\n" \
    --model Halcyon40 --type 0x1512 --fault 3:locked
gang_report locked40int INT "${download}PROGKEY NOSTOP\r\n" \
    --model Halcyon40 --type 0x1512 --fault 3:locked
gang_report locked10 TERM "${download}PROGKEY NOSTOP\r\n" \
    --model Halcyon10 --type 0x1512 --fault 0:locked
gang_report good40 TERM "${download}PROGKEY\r\n" --model Halcyon40 --type 0x1512

# 2. A control file that is a folder or a FIFO, named by a script: the box says why, the run
# ends with status 2 once the operator has read it, and the device gets nothing.
mkdir "$jobs/FOLDER.SNO"
mkfifo "$jobs/FIFO.SNO"
for kind in FOLDER FIFO; do
    restart_emulator --model Vireo --dump "0:$work/$kind.bin"
    printf 'TYPE 1256\r\nSER_NO FILE %s.SNO\r\nPROGKEY IMAGE.BIN\r\n' "$kind" > "$jobs/$kind.SCR"
    start "$kind" "$jobs/$kind.SCR"
    until_or_ended "window Error"
    window Error || fail "$kind: no message"
    press_enter_on Error || fail "$kind: the message has no window"
    finish
    [ "$status" = 2 ] || fail "$kind: exit status $status"
    cause=$([ $kind = FOLDER ] && echo "Is a folder" || echo "Not a regular file")
    grep -q "Can't open file: $kind.SNO ($cause)\$" "$work/$kind.err" ||
        fail "$kind: $(cat "$work/$kind.err")"
    restart_emulator --model Vireo
    [ -s "$work/$kind.bin" ] || fail "$kind: the device was not dumped"
    [ "$(tr -d '\377' < "$work/$kind.bin" | wc -c)" = 0 ] || fail "$kind: the device was programmed"
done

# 3. The settings name such a file at start: the message, and the program goes on to its
# window; a signal then ends it.
for kind in FOLDER FIFO; do
    cp "$conf" "$work/saved.conf"
    cat >> "$conf" <<CONF
[Software\KVX Electronics\OSTRAVIX\Vireo\Serial Numbering]
"Filename"="$jobs/$kind.SNO"
CONF
    start "start-$kind"
    until_or_ended "window Error"
    window Error || fail "start with $kind: no message"
    press_enter_on Error || fail "start with $kind: the message has no window"
    until_or_ended "! window Error && window 'OSTRAVIX V[0-9.]*'"
    kill -0 "$app" 2>/dev/null || fail "start with $kind: the program ended"
    kill -TERM "$app"
    finish
    [ "$status" = 0 ] || fail "start with $kind: exit status $status"
    cp "$work/saved.conf" "$conf"
done
# 4. Two stations, each its own program and programmer, name one control file by two hard links:
# each is refused when its script names the file, with a message that names the file and its
# other names; both runs end with status 2, neither device is programmed, and the names are
# still one file with the next number it had.
mkdir -p "$jobs/shared" "$jobs/st1"
make_sno "$jobs/shared/LINE.SNO" 0100
ln "$jobs/shared/LINE.SNO" "$jobs/st1/LINE.SNO"
cp "$jobs/shared/LINE.SNO" "$work/line-before.sno"
for station in shared st1; do
    restart_emulator --model Vireo --dump "0:$work/$station.bin"
    printf 'TYPE 1256\r\nSER_NO FILE "%s/LINE.SNO"\r\nPROGKEY NOSTOP IMAGE.BIN\r\n' "$station" \
        > "$jobs/LINKED.SCR"
    start "linked-$station" "$jobs/LINKED.SCR"
    until_or_ended "window Error"
    window Error || fail "$station: no message"
    press_enter_on Error || fail "$station: the message has no window"
    finish
    [ "$status" = 2 ] || fail "$station: exit status $status"
    grep -q "other names (hard links).*File: $station/LINE.SNO\$" "$work/linked-$station.err" ||
        fail "$station: $(cat "$work/linked-$station.err")"
    restart_emulator --model Vireo
    [ -s "$work/$station.bin" ] || fail "$station: the device was not dumped"
    [ "$(tr -d '\377' < "$work/$station.bin" | wc -c)" = 0 ] || fail "$station: the device was programmed"
done
[ "$jobs/shared/LINE.SNO" -ef "$jobs/st1/LINE.SNO" ] || fail "the two names are two files now"
cmp -s "$jobs/shared/LINE.SNO" "$work/line-before.sno" || fail "the control file changed"

# 5. A link that fails inside a statement ends the run there with status 2 and its reason: a
# Garnet whose download arrives with a byte changed, and a Vireo that refuses the special
# function a SPECIAL statement sets (the fault typed at the emulator's console while the
# script waits). No statement after it runs: the marker files stay.
failed_link_run() {
    local name=$1 script=$2 reason=$3
    shift 3
    printf 'marker' > "$jobs/M1"
    printf "$script" > "$jobs/$name.SCR"
    start "$name" "$jobs/$name.SCR"
    # A fault for the console comes once the script has made the file TYPED.
    if [ "$#" -gt 0 ]; then
        until_or_ended "[ -e '$jobs/TYPED' ]"
        emulator_console "$1" "$2"
    fi
    # The operator confirms the message and the report that waits for OK.
    for _ in $(seq $((patience * 3))); do
        kill -0 "$app" 2> /dev/null || break
        local title
        for title in Error "Program Device Report" "Operation Report"; do
            if window "$title"; then press_enter_on "$title" || true; fi
        done
        sleep 0.3
    done
    finish
    [ "$status" = 2 ] || fail "$name: exit status $status"
    [ -e "$jobs/M1" ] || fail "$name: a statement after the failed link ran"
    grep -q "$reason" "$work/$name.err" || fail "$name: $(cat "$work/$name.err")"
}
# A file of the 27C256's size: a larger one would ask whether to program a set of devices.
head -c 32768 "$jobs/IMAGE.BIN" > "$jobs/C256.BIN"
restart_emulator --model GarnetB --fault corrupt
failed_link_run corrupt 'TYPE 1256\r\nPROGKEY NOSTOP C256.BIN\r\nVERIFYKEY NOSTOP C256.BIN\r\nDELETE M1\r\n' \
    "Communications failure"
restart_emulator --model Vireo
rm -f "$jobs/TYPED"
failed_link_run special 'TYPE 5951\r\nRUN touch TYPED\r\nWAIT 5\r\nSPECIAL AUTO 1 ON\r\nDELETE M1\r\n' \
    "Communications failure in HML" "fault refuse=HML:9" "fault"

# 6. The keys of a gang report. Esc while it runs aborts as its Abort button does: the report
# stays open with "Aborted by user", Return closes it and the run ends with 3 before the next
# statement. A finished report of the window's Prog keeps OK as the button Return presses,
# after a completed run and after an aborted one: Return never starts the sockets again.

# The operation's report on screen (not the job report); a window that goes while it is looked
# at is passed over.
report_window() {
    xdotool search --onlyvisible --name "Report\$" 2> /dev/null | while read -r id; do
        name=$(xdotool getwindowname "$id" 2> /dev/null) || continue
        [ "$name" = "Job Report" ] || echo "$id"
    done | head -1 || true
}
key_on_report() {
    local id
    for _ in $(seq $((patience * 5))); do
        id=$(report_window)
        [ -n "$id" ] && xdotool windowfocus --sync "$id" key "$2" 2> /dev/null && return 0
        sleep 0.2
    done
    fail "$1: no report"
}
# Return on the operation's report until it has gone (a report still finishing its step takes
# the key only once it waits for the operator); never on another window.
close_report() {
    local id
    for _ in $(seq $((patience * 5))); do
        id=$(report_window)
        [ -z "$id" ] && return 0
        xdotool windowfocus --sync "$id" key Return 2> /dev/null || true
        sleep 0.2
    done
    fail "$1: Return did not close the report"
}
started_work() { grep -c "^$1" "$log" || true; }
restart_emulator --model Halcyon40 --type 0x2010 --speed 20
printf 'marker' > "$jobs/M1"
printf 'TYPE 2010\r\nREADKEY\r\nDELETE M1\r\n' > "$jobs/ESC.SCR"
start esc "$jobs/ESC.SCR"
until_or_ended "grep -q '^HR' '$log'"
key_on_report esc Escape
log_settled
kill -0 "$app" 2> /dev/null || fail "esc: the report did not wait for the operator"
key_on_report esc Return
finish
[ "$status" = 3 ] || fail "esc: exit status $status"
grep -qx "qel: $jobs/ESC.SCR: Aborted by user" "$work/esc.err" || fail "esc: not told why"
[ -e "$jobs/M1" ] || fail "esc: the statement after the aborted one ran"

cat >> "$conf" <<'CONF'
[Software\KVX Electronics\OSTRAVIX\Halcyon40\Type Settings]
"KVXCode"="2010"
CONF
for end in completed aborted; do
    restart_emulator --model Halcyon40 --type 0x2010 --speed $([ $end = completed ] && echo 1 || echo 20)
    before=$(wc -l < "$log")
    start "prog-$end"
    until_or_ended "tail -n +$((before + 1)) '$log' | matches '^Mode = On-line'"
    runs=$(started_work HXP)
    main=$(xdotool search --name "^OSTRAVIX" | head -1)
    [ -n "$main" ] || fail "prog-$end: no main window"
    xdotool windowfocus --sync "$main" key alt+p
    until_or_ended "[ \$(started_work HXP) -gt $runs ]"
    if [ $end = completed ]; then
        # The checksum is the program's last step.
        until_or_ended "tail -n +$((before + 1)) '$log' | matches '^QHMC'"
    else
        key_on_report "prog-$end" Escape
    fi
    log_settled
    # A completed run's report waits for OK; Esc that came as the programmer ended its last step
    # may have closed the finished report already. Return on the report until it has gone.
    close_report "prog-$end"
    # Whatever a Return could have started has shown in the log by the time it settles.
    log_settled
    [ "$(started_work HXP)" = $((runs + 1)) ] || fail "prog-$end: Return programmed the sockets again"
    kill -TERM "$app"
    finish
done

echo "finished gang reports ended on signals, serial files that are no files or have other names were refused, a failed link ended its run, and a gang report's keys abort and close"

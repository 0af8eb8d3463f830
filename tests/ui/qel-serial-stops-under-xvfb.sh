#!/usr/bin/env bash
# A production script numbers devices from a shared control file while the number's transfer
# goes wrong, on each programmer family: the programmer refuses the number's header, or the
# number's bytes arrive other than sent. Where the programming cycle stops there (the Vireo and
# the Halcyons), the operation failed: the run ends with 2 and the statement after it does not
# run. Where the programmer's answer is the device's result (the Garnet's refused header), the
# device fails and the run goes on with ERRORLEVEL 1. A number no byte of which reached a
# device is handed out again, every time; one that did is used up. A clean run on the same file
# afterwards numbers from the right place. A run that a lost link ended sends nothing more on
# it and says so once; a programmer lost at the start's own connection is told once and the
# script is not run. A control file that would refuse the number stops the run before any
# device is worked on.
#
# The fourth argument picks one part, each a ctest entry of its own so that every part stays
# well inside ctest's limit on a busy machine: vireo, halcyon10, halcyon40, garnet (each
# family's faults; the 16-socket Halcyon40's also one fault at a time, halcyon40-refuse and
# halcyon40-corrupt), given-back (the Garnet's refused header ten times; given-back-1 and
# given-back-2 five times each), links (a folder that may not be written, and links lost at
# the start and in a run). Without it every part runs.
set -euo pipefail

qel=$1
emulator=$2
data=$3
section=${4:-all}

case $section in
    all | vireo | halcyon10 | halcyon40 | halcyon40-refuse | halcyon40-corrupt | garnet) ;;
    given-back | given-back-1 | given-back-2 | links) ;;
    *) echo "unknown part: $section" >&2; exit 2 ;;
esac
# Whether this run takes the part.
part() { [ "$section" = all ] || [ "$section" = "$1" ]; }

source "$(dirname "$0")/emulated-vireo.sh"
start_emulated_vireo "$emulator" "$data"
make_numbered_images

# part | model | type | the statements that program a device | the header of the number's
# transfer (two bytes at 0x40) | sockets
rows=(
    "vireo|Vireo|1512|PROGKEY NOSTOP DATA.BIN|FXP000400000002|1"
    "halcyon10|Halcyon10|1512|DOWNLOAD NOSTOP 0 FFFF DATA.BIN 0\r\nPROGKEY NOSTOP|FXP000400000002|1"
    "halcyon40|Halcyon40|1512|DOWNLOAD NOSTOP 0 FFFF DATA.BIN 0\r\nPROGKEY NOSTOP|FXP000400000002|16"
    "garnet|GarnetB|1256|PROGKEY NOSTOP C256.BIN|FP000002000040|1"
)

# run_numbered NAME MODEL TYPE STATEMENTS [FAULT]: the job on a fresh emulated programmer; sets
# status, and mark (the event log's lines before the run).
run_numbered() {
    local name=$1 model=$2 type=$3 statements=$4 fault=${5:-}
    restart_emulator --model "$model" --type "0x$type" ${fault:+--fault "$fault"}
    printf 'PROGRAMMED 0\r\nFAILURES 0\r\nTYPE %s\r\nSER_NO FILE S.SNO\r\nSER_NO AUTO\r\n%b\r\n' \
        "$type" "$statements" > "$jobs/JOB.SCR"
    printf 'PROGRAMMED +\r\nDELETE MARKER.TXT\r\n' >> "$jobs/JOB.SCR"
    touch "$jobs/MARKER.TXT"
    mark=$(log_mark)
    start "$name" "$jobs/JOB.SCR"
    operate
    finish
}

since_mark() { tail -n +$((mark + 1)) "$log"; }

for row in "${rows[@]}"; do
    IFS='|' read -r row_part model type statements header sockets <<< "$row"
    for fault in refuse corrupt; do
        part "$row_part" || part "$row_part-$fault" || continue
        name="$model-$fault"
        make_sno "$jobs/S.SNO" 0100
        if [ "$fault" = refuse ]; then
            run_numbered "$name" "$model" "$type" "$statements" "refuse=$header:Z"
        else
            run_numbered "$name" "$model" "$type" "$statements" "corrupt=$header"
        fi
        stops=yes
        [ "$model" = GarnetB ] && [ "$fault" = refuse ] && stops=no
        if [ "$stops" = yes ]; then
            [ "$status" = 2 ] || fail "$name: exit status $status"
            [ -f "$jobs/MARKER.TXT" ] || fail "$name: the statement after the stopped cycle ran"
        else
            [ "$status" = 1 ] || fail "$name: exit status $status"
            [ ! -f "$jobs/MARKER.TXT" ] || fail "$name: the run did not go on"
        fi
        grep -q "^qel: $jobs/JOB.SCR: " "$work/$name.err" || fail "$name: no reason told"
        if [ "$fault" = refuse ]; then
            since_mark | matches "^Serial number 0100 refused by .*, handed out again" ||
                fail "$name: the refused number was not given back"
            grep -q "Operation refused by the programmer" "$work/$name.err" ||
                fail "$name: the refusal was not told as one"
            [ "$(sno_next "$jobs/S.SNO")" = 0100 ] || fail "$name: next $(sno_next "$jobs/S.SNO")"
            next=0100
        else
            since_mark | matches "^Serial number 0100 .*used up, not handed out again" ||
                fail "$name: the corrupted number was not used up"
            [ "$(sno_next "$jobs/S.SNO")" = 0101 ] || fail "$name: next $(sno_next "$jobs/S.SNO")"
            next=0101
        fi
        since_mark | matches "^Serial number .* programmed into" &&
            fail "$name: a number counted as programmed"

        # A clean run on the same file numbers every socket, from the number after the last
        # one used.
        run_numbered "$name-clean" "$model" "$type" "$statements"
        [ "$status" = 0 ] || fail "$name, then a clean run: exit status $status: $(since_mark)"
        since_mark | matches "^Serial number $next taken for" ||
            fail "$name, then a clean run: $next was not the first number (next $(sno_next "$jobs/S.SNO")): $(since_mark | grep 'Serial number')"
        want=$(printf '%04d' $((10#$next + sockets)))
        [ "$(sno_next "$jobs/S.SNO")" = "$want" ] ||
            fail "$name, then a clean run: next $(sno_next "$jobs/S.SNO"), not $want"
        [ "$(since_mark | grep -c '^Serial number .* programmed into')" = "$sockets" ] ||
            fail "$name, then a clean run: not every socket was numbered"
    done
done

# The Garnet's refused header, again and again: given back every time, whenever the refusal
# reaches the program.
if part given-back || part given-back-1 || part given-back-2; then
    make_sno "$jobs/S.SNO" 0200
    for i in $(seq 10); do
        part given-back || part "given-back-$(((i + 4) / 5))" || continue
        run_numbered "garnet-$i" GarnetB 1256 "PROGKEY NOSTOP C256.BIN" "refuse=FP000002000040:Z"
        [ "$status" = 1 ] || fail "Garnet's refused header, run $i: exit status $status"
        since_mark | matches "^Serial number 0200 refused by the device, handed out again" ||
            fail "Garnet's refused header, run $i: $(since_mark | grep '^Serial number')"
        [ "$(sno_next "$jobs/S.SNO")" = 0200 ] ||
            fail "Garnet's refused header, run $i: next changed"
    done
fi

# What is found before a device and what a lost link leaves.
if part links; then
    # A control file in a folder the user may not write: what would refuse the number is found
    # before the device is worked on, so nothing is programmed and the run ends with 2. Root's
    # right to write anywhere is taken away for this run.
    mkdir -p "$jobs/locked"
    make_sno "$jobs/locked/S.SNO" 0300
    chmod 555 "$jobs/locked"
    restart_emulator --model Vireo --type 0x1512
    printf 'TYPE 1512\r\nSER_NO FILE locked/S.SNO\r\nPROGKEY NOSTOP DATA.BIN\r\n' \
        > "$jobs/LOCKED.SCR"
    mark=$(log_mark)
    qel_as_user=("$qel")
    [ "$(id -u)" = 0 ] && qel_as_user=(setpriv --bounding-set -dac_override,-dac_read_search "$qel")
    "${qel_as_user[@]}" "$jobs/LOCKED.SCR" > "$work/locked.out" 2> "$work/locked.err" &
    app=$!
    operate
    finish
    chmod 755 "$jobs/locked"
    [ "$status" = 2 ] || fail "read-only folder: exit status $status"
    grep -q "Can't write the serial number file: .*locked/S.SNO (Permission denied)" "$work/locked.err" ||
        fail "read-only folder: not told why"
    since_mark | matches '^FXP000400010000' && fail "read-only folder: the device was programmed"
    [ "$(sno_next "$jobs/locked/S.SNO")" = 0300 ] || fail "read-only folder: a number was taken"

    # The adapter pulled out in the middle of the settings that go with the device type: each
    # setting after it meets the loss too, and the run says so once.
    restart_emulator --model Vireo --fault unplugat=HMB
    printf 'TYPE 1256\r\nBLANKKEY NOSTOP\r\n' > "$jobs/PULLED.SCR"
    mark=$(log_mark)
    start pulled "$jobs/PULLED.SCR"
    operate
    finish
    [ "$status" = 2 ] || fail "pulled out among the settings: exit status $status"
    [ "$(grep -c '^qel: ' "$work/pulled.err")" = 1 ] ||
        fail "pulled out among the settings: told $(cat "$work/pulled.err")"
    grep -q "^qel: $jobs/PULLED.SCR: The programmer has been unplugged" "$work/pulled.err" ||
        fail "pulled out among the settings: not told why"
    since_mark | sed -n '/^HT1256/,$p' | matches '^HMB' ||
        fail "pulled out among the settings: not pulled where the fault was put"
    since_mark | matches '^HK' && fail "pulled out among the settings: the next statement ran"

    # The adapter pulled out at the start's own connection, before the first statement (as the
    # programmer is identified, or as its settings are read): one box says so, and the shell
    # hears it; the script is not run, which the shell hears too, and no statement of it goes
    # to the programmer. A programmer pulled as it is identified is no programmer of another
    # kind.
    for at in D HD80; do
        restart_emulator --model Vireo --fault unplugat=$at
        printf 'TYPE 1256\r\nBLANKKEY NOSTOP\r\n' > "$jobs/START.SCR"
        mark=$(log_mark)
        rm -f "$work/answered"
        start at-start "$jobs/START.SCR"
        operate
        finish
        [ "$status" = 2 ] || fail "pulled out at $at: exit status $status"
        [ "$(answered_boxes)" = 1 ] ||
            fail "pulled out at $at: $(answered_boxes) boxes: $(cat "$work/answered")"
        said=$(grep '^qel: ' "$work/at-start.err" | sed "s|^qel: $jobs/START.SCR: ||")
        [ "$(echo "$said" | head -1)" = "The programmer has been unplugged. This OSTRAVIX runs the script of its command line and does not reconnect to a programmer: plug it in again and start the script again." ] ||
            fail "pulled out at $at: the shell was not told the box: $said"
        [ "$(echo "$said" | sed -n 2p)" = "Script not run: the programmer was unplugged before the script began, and this OSTRAVIX does not reconnect to it. Plug it in again and start the script again." ] ||
            fail "pulled out at $at: the shell was not told that the script did not run: $said"
        [ "$(echo "$said" | wc -l)" = 2 ] || fail "pulled out at $at: told $said"
        since_mark | matches "^$at" || fail "pulled out at $at: not pulled where the fault was put"
        since_mark | matches 'SetDeviceType 1256\|^HT' && fail "pulled out at $at: the script ran"
    done

    # The adapter pulled out as a Read ends: as its status is asked (the device's bytes are
    # then no read that passed, and are not saved), or as the passed read's report returns the
    # programmer to idle (the file is whole, and saved). Either is said once, as unplugged.
    for at in HL HI; do
        restart_emulator --model Vireo --fault unplugat=$at
        printf 'TYPE 1256\r\nREADKEY NOSTOP OUT.BIN\r\n' > "$jobs/READ.SCR"
        rm -f "$jobs/OUT.BIN" "$work/answered"
        mark=$(log_mark)
        start read-end "$jobs/READ.SCR"
        operate
        finish
        [ "$status" = 2 ] || fail "pulled out at a read's $at: exit status $status"
        [ "$(answered_boxes)" = 1 ] ||
            fail "pulled out at a read's $at: $(answered_boxes) boxes: $(cat "$work/answered")"
        grep '^qel: ' "$work/read-end.err" | head -1 | matches -F "The programmer has been unplugged." ||
            fail "pulled out at a read's $at: not told: $(cat "$work/read-end.err")"
        grep -q 'showed no message' "$work/read-end.err" && fail "pulled out at a read's $at: no word"
        since_mark | sed -n '/^FXR/,$p' | matches "^$at" ||
            fail "pulled out at a read's $at: not pulled where the fault was put"
        if [ "$at" = HI ]; then
            [ "$(stat -c %s "$jobs/OUT.BIN")" = 32768 ] || fail "pulled out at HI: the read not saved"
        else
            [ ! -e "$jobs/OUT.BIN" ] || fail "pulled out at HL: a read that did not pass was saved"
        fi
    done

    # A link lost during a run: the adapter unplugged while the script waits (in a program it
    # runs, which would go on until the test says). The run needs the programmer after its
    # wait, so the unplug ends the wait at once, with its one line: the program it ran is ended,
    # and what is true of a program that runs its command line's script is said (it does not
    # reconnect). The run's end sends nothing more on that link.
    restart_emulator --model Vireo
    rm -f "$jobs/holding" "$jobs/go"
    printf '#!/bin/sh\necho $$ > holding.new\nmv holding.new holding\nuntil [ -f go ]; do sleep 0.1; done\n' > "$jobs/hold.sh"
    chmod +x "$jobs/hold.sh"
    printf 'TYPE 1256\r\nRUN ./HOLD.SH\r\nBLANKKEY NOSTOP\r\n' > "$jobs/LOST.SCR"
    mark=$(log_mark)
    start lost "$jobs/LOST.SCR"
    until_or_ended "[ -f '$jobs/holding' ]"
    since_mark | matches '^HT1256' || fail "lost link: the device type was not sent before the wait"
    emulator_console unplug "unplugged"
    until_or_ended "grep -q '^qel: ' '$work/lost.err'"
    # The operator confirms what each box says; the program, which ran its command line's script,
    # asks nothing more and closes.
    operate
    finish
    [ "$status" = 2 ] || fail "lost link: exit status $status"
    [ "$(grep -c '^qel: ' "$work/lost.err")" = 1 ] || fail "lost link: told $(cat "$work/lost.err")"
    grep -qF "qel: $jobs/LOST.SCR: The programmer has been unplugged. This OSTRAVIX runs the script of its command line and does not reconnect to a programmer: plug it in again and start the script again." \
        "$work/lost.err" || fail "lost link: told $(cat "$work/lost.err")"
    gone "$jobs/holding" || fail "lost link: the program the script ran goes on"
    after=$(since_mark | sed -n '/^Script error/,$p')
    [ -n "$after" ] || fail "lost link: the run's error was not logged"
    echo "$after" | matches '^HT' && fail "lost link: the run's end sent on the lost link: $after"
    touch "$jobs/go"
fi

echo "numbers went where the rule says ($section)"

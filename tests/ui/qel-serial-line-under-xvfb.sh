#!/usr/bin/env bash
# A production line's serial-number control file under the real program, against the emulated
# programmers. What would refuse a device's number is found before the device is worked on:
# a disk with no room for the file's new copy (a disk of its own, where the test may mount
# one), a file another program cut short or renamed another file over after the script loaded
# it; the run ends with 2, the device stays blank and the log says why. A station loading the
# file while another renames new copies over it in a tight loop is never refused, by a script
# or at the program's start. Enter held down on Program Serial Number's report takes one
# number. A file another station holds a while is waited for, and the wait is said.
set -euo pipefail

# A disk of its own needs a mount namespace of its own, where one may be had (root, as CI
# runs): the test starts again inside one, and what it mounts goes with it.
if [ -z "${QEL_OWN_MOUNTS:-}" ] && unshare -m --propagation private true 2> /dev/null; then
    QEL_OWN_MOUNTS=1 exec unshare -m --propagation private "$0" "$@"
fi

qel=$(readlink -f "$1")
emulator=$(readlink -f "$2")
data=$(readlink -f "$3")

source "$(dirname "$0")/emulated-vireo.sh"
start_emulated_vireo "$emulator" "$data"
# What the test starts or mounts goes with it, also when it fails part way.
line_cleanup() {
    [ -z "${writer:-}" ] || kill "$writer" 2> /dev/null || true
    [ -z "${holder:-}" ] || kill "$holder" "$(cat "$jobs/HOLDER.PID" 2> /dev/null)" 2> /dev/null || true
    umount -l "$jobs/disk" 2> /dev/null || true
    stop_all
}
trap line_cleanup EXIT
make_numbered_images
cd "$jobs"

since_mark() { tail -n +$((mark + 1)) "$log"; }
blank() { [ -s "$1" ] && [ "$(tr -d '\377' < "$1" | wc -c)" = 0 ]; }

# model | type | the statements that program a device | what the programmer is sent once a
# device is worked on (the image's download, the gang's program command)
rows=(
    "Vireo|1512|PROGKEY NOSTOP DATA.BIN|FXP000400010000"
    "Halcyon40|1512|DOWNLOAD NOSTOP 0 FFFF DATA.BIN 0\r\nPROGKEY NOSTOP|HXP"
    "GarnetB|1256|PROGKEY NOSTOP C256.BIN|FP008000000000"
)

# refused NAME ROW SNO CAUSE [SPOIL]: the row's job numbering from SNO (a path in the jobs
# folder) on a fresh emulated programmer, the file spoiled by the command SPOIL once the script
# has loaded it. The run must end with 2, say why (CAUSE, on standard error and in the log),
# and leave the device blank.
refused() {
    local name=$1 row=$2 sno=$3 cause=$4 spoil=${5:-} model type statements started
    IFS='|' read -r model type statements started <<< "$row"
    restart_emulator --model "$model" --type "0x$type" --dump "0:$work/$name.bin"
    rm -f "$jobs/LOADED"
    {
        printf 'TYPE %s\r\nSER_NO FILE %s\r\n' "$type" "$sno"
        [ -z "$spoil" ] || printf 'RUN touch LOADED\r\nWAIT 3\r\n'
        printf '%b\r\n' "$statements"
    } > "$jobs/JOB.SCR"
    mark=$(log_mark)
    start "$name" "$jobs/JOB.SCR"
    if [ -n "$spoil" ]; then
        until_or_ended "[ -e '$jobs/LOADED' ]"
        eval "$spoil"
    fi
    # A file that is no control file is said in an information box.
    operate '^OSTRAVIX$'
    finish
    [ "$status" = 2 ] || fail "$name: exit status $status"
    grep -q "$cause" "$work/$name.err" || fail "$name: not told why"
    since_mark | matches "^No serial number can be taken, nothing is programmed: .*$cause" ||
        fail "$name: the log does not say why: $(since_mark | grep -i serial)"
    since_mark | grep "^$started" && fail "$name: the device was worked on"
    restart_emulator --model Vireo
    blank "$work/$name.bin" || fail "$name: the device was programmed"
}

# 1. A disk with no room for the file's new copy: found before the device is worked on, on a
# single site and on a gang of sixteen.
if [ -n "${QEL_OWN_MOUNTS:-}" ] && mkdir -p "$jobs/disk" &&
    mount -t tmpfs -o size=64k tmpfs "$jobs/disk" 2> /dev/null; then
    for row in "${rows[@]:0:2}"; do
        model=${row%%|*}
        make_sno "$jobs/disk/S.SNO" 0100
        head -c 1M /dev/zero > "$jobs/disk/filler" 2> /dev/null || true
        refused "full-$model" "$row" disk/S.SNO "No space left on device"
        rm -f "$jobs/disk/filler"
        [ "$(sno_next "$jobs/disk/S.SNO")" = 0100 ] || fail "full-$model: a number was taken"
        [ "$(ls -A "$jobs/disk")" = S.SNO ] || fail "full-$model: left $(ls -A "$jobs/disk")"
    done
    umount "$jobs/disk"
else
    echo "skipped: no disk of its own can be mounted here (it needs root), so a full one is not tried"
fi

# 2. Another program cuts the file short, or renames another file over it, after the script
# loaded it and before the device is programmed.
cut_short='truncate -s 40 S.SNO'
renamed_over='printf "not a control file of serial numbers, long enough to look like one\n" > N.TMP && mv -f N.TMP S.SNO'
for row in "${rows[@]}"; do
    model=${row%%|*}
    for spoil in cut_short renamed_over; do
        make_sno "$jobs/S.SNO" 0200
        refused "$spoil-$model" "$row" S.SNO "not a valid SNO file" "${!spoil}"
    done
done

# 3. Another station writes the file as fast as it can, each copy renamed over it: a script
# that loads it four hundred times is refused none of them, and a program whose settings name
# it starts without a word, ten times over.
make_sno "$jobs/S.SNO" 0300
# The writer stops at the end of a copy when told: nothing of it renames a copy over the file
# after it has been waited for.
rm -f "$jobs/WRITER.STOP"
(
    while [ ! -e WRITER.STOP ]; do
        cp -f S.SNO .S.NEW && mv -f .S.NEW S.SNO
    done
) &
writer=$!
stop_writer() {
    touch "$jobs/WRITER.STOP"
    wait "$writer" 2> /dev/null || true
    writer=
}
restart_emulator --model Vireo --type 0x1512
{
    printf 'TYPE 1512\r\n'
    for _ in $(seq 400); do printf 'SER_NO FILE S.SNO\r\n'; done
} > "$jobs/LOADS.SCR"
mark=$(log_mark)
start loads "$jobs/LOADS.SCR"
operate
finish
[ "$status" = 0 ] || { stop_writer; fail "loads: exit status $status"; }
[ ! -s "$work/loads.err" ] || { stop_writer; fail "loads: $(cat "$work/loads.err")"; }
cp "$QEL_CONFIG_DIR/ostravix.conf" "$work/saved.conf"
settings_name_sno "$jobs/S.SNO"
# The file the settings name is loaded as the program starts, before the script runs: a box
# that stopped the start would also be told on standard error.
printf 'TYPE 1512\r\n' > "$jobs/START.SCR"
for i in $(seq 10); do
    start "start-$i" "$jobs/START.SCR"
    operate
    finish
    [ "$status" = 0 ] || { stop_writer; fail "start $i: exit status $status"; }
    [ ! -s "$work/start-$i.err" ] || { stop_writer; fail "start $i: $(cat "$work/start-$i.err")"; }
done
stop_writer

# 4. Serial Numbering's Program Serial Number, clicked; Enter held down on its report for a
# second and a half, as a hand resting on the key: the press closes the report, and the key's
# repeats, which reach the window with the button in focus, program nothing more.
make_sno "$jobs/S.SNO" 0400
restart_emulator --model Vireo --type 0x1512
mark=$(log_mark)
start held
until_or_ended "since_mark | matches '^Mode = On-line'"
main=$(xdotool search --onlyvisible --name '^OSTRAVIX' | head -1)
[ -n "$main" ] || fail "held: no main window"
xdotool windowfocus --sync "$main" key alt+n
until_or_ended "xdotool search --onlyvisible --name '^Serial Numbering\$' > /dev/null 2>&1"
window=$(xdotool search --onlyvisible --name '^Serial Numbering$' | head -1)
[ -n "$window" ] || fail "held: no Serial Numbering window"
# The button sits at the window's bottom right, above OK and Cancel.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool windowfocus --sync "$window" mousemove --window "$window" $((WIDTH - 85)) $((HEIGHT - 53)) \
    click 1
until_or_ended "since_mark | matches '^Serial number 0400 programmed into'"
log_settled
until_or_ended "xdotool search --onlyvisible --name 'Report\$' > /dev/null 2>&1"
report=$(xdotool search --onlyvisible --name 'Report$' | head -1)
[ -n "$report" ] || fail "held: no report"
xdotool windowfocus --sync "$report" keydown Return
sleep 1.5
xdotool keyup Return
log_settled
kill -0 "$app" 2> /dev/null || fail "held: the program ended"
taken=$(since_mark | grep -c '^Serial number .* taken for' || true)
[ "$taken" = 1 ] || fail "held: $taken numbers taken: $(since_mark | grep '^Serial number')"
[ "$(sno_next "$jobs/S.SNO")" = 0401 ] || fail "held: next $(sno_next "$jobs/S.SNO")"
# The report closed at the press; had it not finished by then on a loaded machine, the key's
# repeats left it open, and a press of its own closes it now.
report=$(xdotool search --onlyvisible --name 'Report$' 2> /dev/null | head -1 || true)
if [ -n "$report" ]; then
    echo "held: the report had not finished when Enter went down"
    xdotool windowfocus --sync "$report" key Return
    log_settled
    [ -z "$(xdotool search --onlyvisible --name 'Report$' 2> /dev/null)" ] ||
        fail "held: Enter pressed again did not close the report"
fi
kill -TERM "$app"
finish
cp "$work/saved.conf" "$QEL_CONFIG_DIR/ostravix.conf"

# 5. Another station holds the file while its slow disk writes: the run waits for it, says so
# once on standard error and in a progress window after a moment, and takes its number once
# the file is free.
make_sno "$jobs/S.SNO" 0500
restart_emulator --model Vireo --type 0x1512
rm -f "$jobs/HELD" "$jobs/RELEASE"
# The holder lets go when told, or after the test's patience whatever becomes of the test.
flock S.SNO sh -c "echo \$\$ > HOLDER.PID; touch HELD
    for _ in \$(seq $((patience * 10))); do [ -e RELEASE ] && break; sleep 0.1; done" &
holder=$!
until_true "[ -e '$jobs/HELD' ]" || fail "held elsewhere: the lock was not taken"
printf 'TYPE 1512\r\nSER_NO FILE S.SNO\r\nPROGKEY NOSTOP DATA.BIN\r\n' > "$jobs/WAITS.SCR"
mark=$(log_mark)
start waits "$jobs/WAITS.SCR"
until_or_ended "grep -q 'Waiting for the serial number file' '$work/waits.err'"
until_or_ended "xdotool search --onlyvisible --name '^Waiting for the serial number file S.SNO\$' > /dev/null 2>&1"
kill -0 "$app" 2> /dev/null || fail "held elsewhere: the run did not wait: $(cat "$work/waits.err")"
xdotool search --onlyvisible --name '^Waiting for the serial number file S.SNO$' > /dev/null ||
    fail "held elsewhere: no window showed the wait"
touch "$jobs/RELEASE"
wait "$holder" || true
holder=
operate
finish
[ "$status" = 0 ] || fail "held elsewhere: exit status $status"
[ "$(cat "$work/waits.err")" = "qel: $jobs/WAITS.SCR: Waiting for the serial number file, held by another station or program; the wait gives up if the file stays held for a minute without a change. File: S.SNO" ] ||
    fail "held elsewhere: told $(cat "$work/waits.err")"
since_mark | matches '^Serial number 0500 programmed into' ||
    fail "held elsewhere: $(since_mark | grep '^Serial number')"
[ "$(sno_next "$jobs/S.SNO")" = 0501 ] || fail "held elsewhere: next $(sno_next "$jobs/S.SNO")"

echo "a full disk and a spoiled control file were found before any device was worked on, loads racing a writer were never refused, a held Enter took one number, and a file held elsewhere was waited for"

#!/usr/bin/env bash
# Return and Escape on a Program's report and on the question inside its run, pressed as a user
# presses them on the real program: Return on the report of a single-socket run that completed
# presses Repeat; the device now in the socket is not blank, and Escape on that question presses
# its Abort: the run stops, writes nothing, and starts nothing more.
set -euo pipefail

qel=$(readlink -f "$1")
emulator=$(readlink -f "$2")
data=$(readlink -f "$3")

source "$(dirname "$0")/emulated-vireo.sh"
start_emulated_vireo "$emulator" "$data" --type 0x1512
settings_select_type 1512

box_up() { window_shown '^OSTRAVIX$'; }
report_up() { window_shown '^Program Device Report$'; }
chip_holds() {
    emulator_console "dump 0 $work/chip.bin" "dumped"
    cmp -s "$work/chip.bin" "$1"
}

head -c 65536 /dev/zero | tr '\0' 'A' > "$jobs/A.bin"
cd "$jobs"
start keys A.bin
until_true "window_shown '^OSTRAVIX - A.bin' && grep -q '^Mode = On-line' '$log' 2> /dev/null" ||
    fail "the program did not come up"

# The first run programs the blank device and completes.
key_to '^OSTRAVIX - ' alt+p
until_true report_up || fail "Prog: no report"
log_settled
box_up && fail "Prog: a question on a blank device"
chip_holds "$jobs/A.bin" || fail "Prog: the device does not hold the file"

# Return on the completed report is Repeat: the device now in the socket holds other bytes,
# and the run asks about it.
head -c 65536 /dev/zero | tr '\0' 'B' > "$jobs/B.bin"
emulator_console "load 0 $jobs/B.bin" "loaded"
key_to '^Program Device Report$' Return
until_true box_up || fail "Return on the completed report did not repeat the run"

# Escape on that question is its Abort: the question goes, and the run with it (the operator
# declined before the device was worked on, so its report closes); the device keeps what it
# held, and no other run starts.
# The key goes where the keyboard is, as a user's does: the question must have it.
focused() { xdotool getwindowfocus getwindowname 2> /dev/null; }
until_true '[ "$(focused)" = OSTRAVIX ]' || fail "the question did not take the keyboard: $(focused) has it"
xdotool key Escape
until_true '! box_up' || fail "Escape did not close the question"
until_true '! report_up' || fail "the run went on after Escape"
log_settled
box_up && fail "a question came again after Escape"
report_up && fail "another run started after Escape"
chip_holds "$jobs/B.bin" || fail "the aborted run changed the device"

kill -TERM "$app"
finish
[ "$status" = 0 ] || fail "exit status $status"
echo "Return and Escape pressed what a user expects on the report and its question"

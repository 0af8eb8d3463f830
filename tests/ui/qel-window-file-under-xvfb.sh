#!/usr/bin/env bash
# A window's file saved over by another program, through the real program on a real X server
# against the emulated Vireo: a file handed to the running Qel, then replaced the way editors,
# objcopy and qelconv save (a new file renamed over the name). Given the focus back, the window
# says once that it reads the file again; Prog and Verify from the main window take what the
# file holds now, never the old version (the chip's dump, the verify's result); the name handed
# over again shows what it holds now; a Repeat after another save programs what it holds then. A
# file written into where it stands, under a view that moves into pages it has not read, is read
# again after one box. A file copied onto the name while a question of the run is up sends
# nothing of either version, with one box, and Exit ends the program.
set -euo pipefail

qel=$(readlink -f "$1")
emulator=$(readlink -f "$2")
data=$(readlink -f "$3")
qelconv=$(readlink -f "$4")

source "$(dirname "$0")/emulated-vireo.sh"
start_emulated_vireo "$emulator" "$data" --type 0x1512
settings_select_type 1512

# The main window's title names the active object window.
window_named() { xwininfo -root -tree | matches -F "\"OSTRAVIX - $1\""; }
window_up() { xwininfo -root -tree | matches -F "\"$1\""; }
error_up() { xdotool search --onlyvisible --name '^Error$' > /dev/null 2>&1; }
# The program's information box, and Return on it as the user presses OK.
box_up() { xdotool search --onlyvisible --name '^OSTRAVIX$' > /dev/null 2>&1; }
# The window's picture, when the tests are asked for them.
shot() {
    [ -n "${QEL_SCREENSHOT_DIR:-}" ] || return 0
    mkdir -p "$QEL_SCREENSHOT_DIR"
    python3 "$(dirname "$0")/../../tools/grab-window.py" "$(xdotool search --onlyvisible --name "$1" | head -1)" \
        "$QEL_SCREENSHOT_DIR/$2.png"
}
press_ok() {
    local id
    id=$(xdotool search --onlyvisible --name '^OSTRAVIX$' | head -1)
    [ -n "$id" ] && xdotool windowfocus --sync "$id" key Return
}
# OK (Alt+O) on the operation's report until it has gone: Return on a single socket's report
# that completed is its Repeat.
close_report() {
    local id
    for _ in $(seq $((patience * 5))); do
        id=$(xdotool search --onlyvisible --name 'Report$' 2> /dev/null | head -1) || true
        [ -z "$id" ] && return 0
        xdotool windowfocus --sync "$id" key alt+o 2> /dev/null || true
        sleep 0.2
    done
    fail "$1: OK did not close the report"
}
main_key() {
    local main
    main=$(xdotool search --onlyvisible --name '^OSTRAVIX ' | head -1)
    [ -n "$main" ] || fail "no main window"
    xdotool windowfocus --sync "$main"
    [ $# = 0 ] || xdotool key "$@"
}
reread_count() { grep -cF "Reading $jobs/img.hex again: another program changed it" "$log" || true; }
reread_big() { grep -cF "Reading $jobs/big.bin again: another program changed it" "$log" || true; }
# An image of the 27C512's size, every byte the letter.
image() { head -c 65536 /dev/zero | tr '\0' "$1" > "$jobs/$1.bin"; }
for letter in A B C D E; do image $letter; done
head -c 65536 /dev/zero | tr '\0' '\377' > "$jobs/blank.bin"

"$qelconv" --from Binary --to IntHex "$jobs/A.bin" "$jobs/img.hex"
start first
until_true "xwininfo -root -tree | matches '\"OSTRAVIX ' && grep -q '^Mode = On-line' '$log' 2> /dev/null" ||
    fail "the program did not come up: $(cat "$work/first.err")"
"$qel" "$jobs/img.hex" > "$work/hand.out" 2> "$work/hand.err" || fail "img.hex was not handed over"
until_true "window_named img.hex" || fail "img.hex: no window"

# 1. qelconv saves B over the name. Another window takes the focus, and img.hex gets it back
# through the Window menu: the box, once; after OK the window holds B.
"$qelconv" --from Binary --to IntHex "$jobs/B.bin" "$jobs/img.hex"
"$qelconv" --from Binary --to IntHex "$jobs/C.bin" "$jobs/other.hex"
"$qel" "$jobs/other.hex" > "$work/other.out" 2> "$work/other.err" || fail "other.hex was not handed over"
until_true "window_named other.hex" || fail "other.hex: no window"
main_key alt+w 1
until_true box_up || fail "focus back: no box"
shot '^OSTRAVIX$' file-changed-box
press_ok
until_true '[ "$(reread_count)" = 1 ]' || fail "focus back: the file was not read again"

# 2. Prog from the main window: the chip gets B. The window got the focus again meanwhile and
# asked nothing more.
main_key alt+w 1
main_key alt+p
until_true "window_up 'Program Device Report'" || fail "prog: no report"
log_settled
error_up && fail "prog: an error"
close_report prog
[ "$(reread_count)" = 1 ] || fail "prog: the file was read again without a change"
emulator_console "dump 0 $work/chip.bin" "dumped"
cmp -s "$work/chip.bin" "$jobs/B.bin" || fail "prog: the chip does not hold the file's new version"

# 3. An editor's save (a new file, renamed over the name, with an old time) of C; Verify from
# the main window, which has kept the focus: the box, then the chip (B) compared with C: it
# fails.
# The main window has the focus before the file changes: only Verify can see the change.
main_key
mark=$(wc -l < "$log")
"$qelconv" --from Binary --to IntHex "$jobs/C.bin" "$jobs/img.new"
touch -d '2001-01-01' "$jobs/img.new"
mv "$jobs/img.new" "$jobs/img.hex"
xdotool key alt+v
until_true box_up || fail "verify: no box"
press_ok
until_true '[ "$(reread_count)" = 2 ]' || fail "verify: the file was not read again"
until_true "window_up 'Verify Device Report'" || fail "verify: no report"
log_settled
close_report verify
# The socket's result the Vireo is told: 8A, the device failed its verify.
tail -n +$((mark + 1)) "$log" | matches '^HU0001008A' || fail "verify: the chip of B passed against C"

# 4. D saved over the name, then the name handed over again: its window reads it (no box),
# and a chip of D verifies against it.
"$qelconv" --from Binary --to IntHex "$jobs/D.bin" "$jobs/img.hex"
"$qel" "$jobs/img.hex" > "$work/again.out" 2> "$work/again.err" || fail "img.hex again: not handed over"
until_true "grep -qF 'Opening $jobs/img.hex again' '$log'" || fail "img.hex again: not read again"
emulator_console "load 0 $jobs/D.bin" "loaded"
mark=$(wc -l < "$log")
main_key alt+v
until_true "window_up 'Verify Device Report'" || fail "verify of D: no report"
log_settled
box_up && fail "a box is up after the name was handed over again"
close_report "verify of D"
tail -n +$((mark + 1)) "$log" | matches '^HU000100030' ||
    fail "verify of D: the chip of D did not pass against the window: $(tail -n +$((mark + 1)) "$log")"

# 5. Prog programs D into a blank chip; while its report waits, qelconv saves E over the name
# and a blank chip goes in; Repeat (Return on the report): the window says once that it reads
# the file again, and the second chip gets E.
emulator_console "load 0 $jobs/blank.bin" "loaded"
main_key alt+p
until_true "window_up 'Program Device Report'" || fail "repeat: no report"
log_settled
error_up && fail "repeat: an error before the Repeat"
"$qelconv" --from Binary --to IntHex "$jobs/E.bin" "$jobs/img.hex"
emulator_console "load 0 $jobs/blank.bin" "loaded"
report=$(xdotool search --onlyvisible --name 'Program Device Report' | head -1)
xdotool windowfocus --sync "$report" key Return
until_true box_up || fail "repeat: no box"
press_ok
until_true '[ "$(reread_count)" = 3 ]' || fail "repeat: the file was not read again"
log_settled
close_report repeat
emulator_console "dump 0 $work/chip.bin" "dumped"
cmp -s "$work/chip.bin" "$jobs/E.bin" || fail "repeat: the second chip does not hold the file's new version"

# 6. A 1 MiB binary image, whose pages are read as they are shown; another program writes into
# it where it stands (cp over it, then a cut), and the view moves into pages not read yet
# (Ctrl+End, Page Up): no box comes from inside a repaint; the window says once, after it, that
# it reads the file again, and the program stays up.
head -c 1048576 /dev/urandom > "$jobs/other.bin"
for way in cp cut; do
    head -c 1048576 /dev/urandom > "$jobs/big.bin"
    "$qel" "$jobs/big.bin" > "$work/big.out" 2> "$work/big.err" || fail "big.bin was not handed over"
    until_true "window_named big.bin" || fail "big.bin: no window"
    main_key
    mark=$(reread_big)
    case $way in
    cp) cp "$jobs/other.bin" "$jobs/big.bin" ;;
    cut) truncate -s 100000 "$jobs/big.bin" ;;
    esac
    xdotool key ctrl+End Prior
    until_true box_up || fail "$way: no box"
    shot '^OSTRAVIX$' "in-place-$way-box"
    press_ok
    until_true '[ "$(reread_big)" -gt "$mark" ]' || fail "$way: the file was not read again"
    until_true '! box_up' || fail "$way: the box stayed"
    xdotool key Next ctrl+Home
    sleep 1
    kill -0 "$app" 2> /dev/null || fail "$way: the program ended"
    box_up && fail "$way: a second box"
    error_up && fail "$way: an error"
done
# 7. A question inside the run: Prog of a file of two 27C512s asks whether it is a set; while
# the question is up another program copies another file onto the name (cp, in place). Yes: the
# run had taken the file before the question, so nothing is sent from either version, one box
# says why, the chip stays blank and no question for a next device comes; the next Prog takes
# the file as it is now.
head -c 131072 /dev/zero | tr '\0' 'F' > "$jobs/F2.bin"
head -c 131072 /dev/zero | tr '\0' 'G' > "$jobs/G2.bin"
"$qelconv" --from Binary --to IntHex "$jobs/F2.bin" "$jobs/set.hex"
"$qelconv" --from Binary --to IntHex "$jobs/G2.bin" "$jobs/G2.hex"
"$qel" "$jobs/set.hex" > "$work/set.out" 2> "$work/set.err" || fail "set.hex was not handed over"
until_true "window_named set.hex" || fail "set.hex: no window"
emulator_console "load 0 $jobs/blank.bin" "loaded"
main_key alt+p
until_true box_up || fail "set: no question"
cp "$jobs/G2.hex" "$jobs/set.hex"
press_ok
until_true error_up || fail "set: no box said why nothing was sent"
shot '^Error$' question-file-changed
id=$(xdotool search --onlyvisible --name '^Error$' | head -1)
xdotool windowfocus --sync "$id" key Return
until_true "! error_up" || fail "set: the box stayed"
until_true "window_up 'Program Device Report'" || fail "set: no report"
log_settled
shot 'Program Device Report' question-file-changed-report
close_report "set"
box_up && fail "set: a question for the next device after nothing went"
error_up && fail "set: a second box"
emulator_console "dump 0 $work/chip.bin" "dumped"
cmp -s "$work/chip.bin" "$jobs/blank.bin" || fail "set: bytes went after the question"
main_key alt+p
until_true box_up || fail "set again: no question"
press_ok
until_true "window_up 'Program Device Report'" || fail "set again: no report"
until_true box_up || fail "set again: no question for the next device"
id=$(xdotool search --onlyvisible --name '^OSTRAVIX$' | head -1)
xdotool windowfocus --sync "$id" key Escape
until_true "! box_up" || fail "set again: the question stayed"
close_report "set again"
emulator_console "dump 0 $work/chip.bin" "dumped"
head -c 65536 "$jobs/G2.bin" > "$work/G.bin"
cmp -s "$work/chip.bin" "$work/G.bin" || fail "set again: the chip does not hold the file as it is now"

# File > Exit (Ctrl+Q) ends the program.
main_key ctrl+q
finish
[ "$status" = 0 ] || fail "the program ended with status $status"
echo "a window followed its file saved over by qelconv and by a rename: focus, Prog, Verify, a second hand-over and a Repeat took the new version"

#!/usr/bin/env bash
# A production PC shut down, a service stopped: the real program on a real X server against
# an emulated Vireo, its Serial Numbering window open (Alt+N) with a description typed into
# it, is sent SIGTERM, then in a second start SIGHUP. The window is closed without its
# question about the edit, the control file stays as it was, and the program ends at once
# with status 0; the time each end took is printed. Then a program whose main thread never
# comes back to its event loop (a test's hook holds it, as a long synchronous call or a wait on
# a lock would) is sent SIGTERM: it ends all the same, within the bound, with status 0.
set -euo pipefail

qel=$1
emulator=$2
data=$3

source "$(dirname "$0")/emulated-vireo.sh"
start_emulated_vireo "$emulator" "$data"

make_sno "$jobs/S.SNO" 0100
cp "$jobs/S.SNO" "$jobs/before.sno"
settings_name_sno "$jobs/S.SNO"

for sig in TERM HUP; do
    before=$([ -e "$log" ] && wc -l < "$log" || echo 0)
    start "ends-$sig"
    # The S/N button works on line, for a device type that takes numbers.
    until_or_ended "tail -n +$((before + 1)) '$log' 2> /dev/null | matches '^Mode = On-line'"
    main=$(xdotool search --onlyvisible --name '^OSTRAVIX' | head -1)
    xdotool windowfocus --sync "$main" key alt+n
    until_or_ended "xdotool search --onlyvisible --name 'Serial Numbering' > /dev/null 2>&1"
    window=$(xdotool search --onlyvisible --name "Serial Numbering" | head -1) ||
        fail "SIG$sig: no Serial Numbering window"
    # A click into Description (its place in the window), then words typed there.
    xdotool windowfocus --sync "$window" mousemove --window "$window" 314 106 click 1 \
        type ' line 4'
    mark=$(wc -l < "$log")
    sent=$(now_ms)
    kill -"$sig" "$app"
    finish
    echo "SIG$sig with Serial Numbering edited: the program ended in $(($(now_ms) - sent)) ms"
    [ "$status" = 0 ] || fail "SIG$sig: exit status $status"
    cmp -s "$jobs/S.SNO" "$jobs/before.sno" || fail "SIG$sig: the control file was written"
    asked=$(tail -n +$((mark + 1)) "$log" | grep -c "Not shown, the program ends" || true)
    [ "$asked" -le 1 ] || fail "SIG$sig: the window's question was put $asked times"
    # The edit held the window open at the first Cancel: it was closed without its question.
    tail -n +$((mark + 1)) "$log" | matches "Closed without its question: Serial Numbering" ||
        fail "SIG$sig: the window did not hold the edit, or was not closed without its question"
done

before=$(wc -l < "$log")
export QEL_TEST_HOLD_MAIN_THREAD=start
start held
unset QEL_TEST_HOLD_MAIN_THREAD
until_or_ended "tail -n +$((before + 1)) '$log' | matches 'Main thread held for a test'"
kill -0 "$app" 2> /dev/null || fail "the held program ended before the signal"
sent=$(now_ms)
kill -TERM "$app"
finish
echo "SIGTERM with the main thread held: the program ended in $(($(now_ms) - sent)) ms"
[ "$status" != 124 ] || fail "the program whose main thread was held did not end on SIGTERM"
[ "$status" = 0 ] || fail "the held program ended with status $status"
# The event loop never heard of the signal: the end came from the handler's own timer.
! tail -n +$((before + 1)) "$log" | matches "Ending on SIGTERM" ||
    fail "the held main thread came back to its event loop"
echo "the program ended on a signal with an edited window open, and wrote nothing; held, it ended within its bound"

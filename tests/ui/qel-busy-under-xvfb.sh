#!/usr/bin/env bash
# Input and signals that come while a command still works, through the real program on a real
# X server. Keys pressed in the first moments of Edit > Compare Files (Ctrl+S on its report,
# Exit) act once the comparison has ended, on the whole report; a signal then ends the program
# cleanly. File > Send waits for the mail program under a window that holds the program's input
# off; the program told to end meanwhile leaves the mail program running, with its attachment.
set -euo pipefail

qel=$(readlink -f "$1")
emulator=$(readlink -f "$2")
data=$(readlink -f "$3")

source "$(dirname "$0")/emulated-vireo.sh"
start_emulated_vireo "$emulator" "$data"

window_named() { xwininfo -root -tree | matches -F "\"OSTRAVIX - $1\""; }
window_up() { xdotool search --onlyvisible --name "$1" > /dev/null 2>&1; }
focus_key() {
    local id
    id=$(xdotool search --onlyvisible --name "$1" | head -1)
    [ -n "$id" ] || fail "no window $1"
    xdotool windowfocus --sync "$id"
    shift
    [ $# = 0 ] || xdotool key "$@"
}
clean_end() {
    [ "$status" = 0 ] || [ "$status" = 3 ] || fail "$1: the program ended with status $status"
    if grep -q 'Sanitizer\|runtime error' "$work"/*.err; then
        fail "$1: the sanitizers reported"
    fi
}

# Two 1 MiB images that differ at one byte of every 64 KiB: 16 lines of differences, compared
# too fast for a progress window, which would hold the keys off.
python3 - "$jobs" << 'PY'
import os, random, sys
random.seed(7)
a = bytearray(random.getrandbits(8) for _ in range(1 << 16)) * 16
b = bytearray(a)
for k in range(16):
    b[k * 65536 + 7] ^= 0x5A
open(os.path.join(sys.argv[1], "a.bin"), "wb").write(a)
open(os.path.join(sys.argv[1], "b.bin"), "wb").write(b)
PY

# A mail program that takes its time: it notes its attachment, waits until told, then reads it.
mkdir -p "$work/bin"
cat > "$work/bin/xdg-email" << SH
#!/bin/sh
while [ \$# -gt 0 ]; do [ "\$1" = --attach ] && attach=\$2; shift; done
echo "\$attach" > "$work/mail-attach"
until [ -e "$work/mail-go" ]; do sleep 0.1; done
cat "\$attach" > "$work/mailed.txt"
SH
chmod +x "$work/bin/xdg-email"
export PATH="$work/bin:$PATH"

# A program with both images open; the compare dialog up over them.
come_up() {
    start "$1"
    until_true "xwininfo -root -tree | matches '\"OSTRAVIX ' && grep -q '^Mode = On-line' '$log' 2> /dev/null" ||
        fail "$1: the program did not come up"
    for image in a.bin b.bin; do
        "$qel" "$jobs/$image" > "$work/hand.out" 2> "$work/hand.err" || fail "$1: $image was not handed over"
        until_true "window_named $image" || fail "$1: $image: no window"
    done
    focus_key '^OSTRAVIX ' alt+f Right Up Up Return
    until_true "window_up '^Compare Object Windows$'" || fail "$1: no compare dialog"
}

# 1. Ctrl+S at once after the compare's OK: the report saved is the whole report.
come_up save
focus_key '^Compare Object Windows$' Return
focus_key '^OSTRAVIX ' ctrl+s
until_true "window_up '^Save As$'" || fail "save: no Save As"
focus_key '^Save As$' ctrl+a
xdotool type --delay 20 "$jobs/early.txt"
focus_key '^Save As$' Return
until_true "[ -s '$jobs/early.txt' ]" || fail "save: nothing saved"
[ "$(grep -c '^00[0-9A-F]\{6\}: ' "$jobs/early.txt")" = 16 ] ||
    fail "save: the report saved is not whole: $(wc -l < "$jobs/early.txt") lines"

# 2. File > Send: the mail program has the report; while it takes its time the program's input
# is held off (Exit does nothing), and the program told to end leaves it running with its
# attachment.
focus_key '^OSTRAVIX ' alt+f Up Up Return
until_true "[ -s '$work/mail-attach' ]" || fail "send: the mail program was not started"
until_true "window_up '^Handing the mail to the mail program$'" || fail "send: no wait shown"
focus_key '^OSTRAVIX ' ctrl+q
sleep 1
kill -0 "$app" 2> /dev/null || fail "send: Exit went through the wait"
kill -TERM "$app"
finish
clean_end send
attachment=$(cat "$work/mail-attach")
[ -s "$attachment" ] || fail "send: the attachment went with the program: $attachment"
touch "$work/mail-go"
until_true "[ -s '$work/mailed.txt' ]" || fail "send: the mail program did not outlive the program"
cmp -s "$work/mailed.txt" "$jobs/early.txt" || fail "send: the mail program got another report"

# 3. Exit at once after the compare's OK: the comparison ends, then the program, asking about
# the unsaved report (No).
come_up exit
focus_key '^Compare Object Windows$' Return
focus_key '^OSTRAVIX ' ctrl+q
until_true "window_up '^OSTRAVIX$'" || fail "exit: no question"
focus_key '^OSTRAVIX$' alt+n
finish
clean_end exit

# 4. SIGTERM a moment after the compare's OK.
come_up signal
focus_key '^Compare Object Windows$' Return
sleep 0.03
kill -TERM "$app"
finish
clean_end signal
echo "keys and signals in a compare's first moments, and the end during Send's wait, acted on whole work"

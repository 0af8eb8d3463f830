# Sourced by the tests that run the real program: a work folder whose settings connect on
# line over the usb library, an X server and an emulated Vireo behind the usb library, started
# in the background. Sets work (removed at exit, the emulator and the server stopped), jobs (a
# folder for the run's files) and log (the program's event log), and exports the program's
# folders: settings, state, runtime and temporary folders and the display are the test's own
# (tools/private-session.sh), so it never reaches a Qel it did not start, and tests run side
# by side. Also: the emulator's console, starting qel in the background, waiting for a
# condition or its end, whether a process has gone, and serial-number control files.

source "$(dirname "${BASH_SOURCE[0]}")/../../tools/private-session.sh"

# Seconds a wait for the program gives it before the test fails: the program under the
# sanitizers on a machine loaded many times over never needs them, and a wait that is met
# ends at once.
patience=120

# Whether a line of what comes in matches (grep's options and pattern), read to its end: grep -q
# stops at the first match, and under pipefail the writer it leaves behind dies of SIGPIPE and
# fails the pipeline, a match taken for none (and a check for what must not be, passed).
matches() { grep "$@" > /dev/null; }

# Ends the test with the reason and what every start wrote on its standard error.
fail() {
    echo "FAILED: $*"
    for f in "$work"/*.err; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
    # What was on the screen and the last words on the link, for a failure seen only in CI.
    if [ -n "${DISPLAY:-}" ] && command -v xwininfo > /dev/null; then
        echo "--- windows"
        xwininfo -root -tree 2> /dev/null | grep -o '^ *0x[0-9a-f]* "[^"]*"' || true
    fi
    if [ -n "${log:-}" ] && [ -f "$log" ]; then
        echo "--- the end of $log"
        tail -n 20 "$log"
    fi
    exit 1
}

stop_all() {
    kill ${app:-} ${emu:-} ${xvfb:-} 2> /dev/null || true
    # A disk of its own a test mounted there and did not live to take away.
    umount -l "$TMPDIR" 2> /dev/null || true
    rm -rf "$work"
}

# start_emulated_vireo EMULATOR DATA [more options of the emulator (--model Halcyon40)...]
start_emulated_vireo() {
    local emulator=$1 data=$2
    shift 2
    work=$(mktemp -d)
    trap stop_all EXIT
    private_folders "$work"
    private_display "$work" || fail "no X server"
    cat > "$QEL_CONFIG_DIR/ostravix.conf" <<'CONF'
[Software\KVX Electronics\OSTRAVIX\Communications]
"ComMode"=dword:00000001
"PortClass"=dword:00000001
"LPTNo"=dword:00000001
"PrinterAv"=dword:00000001
"ForceLpt"=dword:00000000
"GotParallelPort"=dword:00000000
[Software\KVX Electronics\OSTRAVIX\Tip]
"StartUp"=dword:00000001
CONF
    export QEL_DATA_DIR=$data QEL_USB_EMULATOR=$work/usb.sock
    emulator_program=$emulator
    restart_emulator --model Vireo "$@"
    jobs=$work/jobs
    mkdir -p "$jobs"
    log=$QEL_STATE_DIR/qel_log.txt
}

# Ends the emulator (it writes the dumps its options ask for) and starts it again with these
# options: another programmer on the same socket. Its console reads what emulator_console says.
restart_emulator() {
    if [ -n "${emu:-}" ]; then
        exec {console}>&-
        kill "$emu" 2> /dev/null || true
        wait "$emu" 2> /dev/null || true
    fi
    rm -f "$QEL_USB_EMULATOR" "$work/console"
    mkfifo "$work/console"
    "$emulator_program" --socket "$QEL_USB_EMULATOR" "$@" < "$work/console" \
        >> "$work/emulator.log" 2>&1 &
    emu=$!
    # Held open while the emulator runs: its console ends with the last writer.
    exec {console}> "$work/console"
    for _ in $(seq $((patience * 10))); do [ -S "$QEL_USB_EMULATOR" ] && break; sleep 0.1; done
    [ -S "$QEL_USB_EMULATOR" ] || fail "the emulator did not start: $(cat "$work/emulator.log")"
}

# emulator_console COMMAND ANSWER: a console command, once the emulator has given the answer
# (the start of a line of its output), for example emulator_console "speed 50" "speed 50".
emulator_console() {
    local before
    before=$(wc -l < "$work/emulator.log")
    echo "$1" >&"$console"
    for _ in $(seq $((patience * 10))); do
        tail -n +$((before + 1)) "$work/emulator.log" | matches "^$2" && return 0
        sleep 0.1
    done
    fail "the emulator did not answer '$1': $(tail -n +$((before + 1)) "$work/emulator.log")"
}

# Starts qel with the arguments; its output goes to $work/NAME.out and NAME.err. As from a
# terminal: a shell's background job would start it with SIGINT ignored, which it keeps.
start() {
    name=$1
    shift
    env --default-signal=INT "$qel" "$@" > "$work/$name.out" 2> "$work/$name.err" &
    app=$!
}

# Waits until the condition holds, at most patience; false when it never did.
until_true() {
    for _ in $(seq $((patience * 10))); do
        eval "$1" && return 0
        sleep 0.1
    done
    return 1
}

# Waits until the condition holds or qel has ended, at most patience.
until_or_ended() {
    for _ in $(seq $((patience * 10))); do
        eval "$1" && return 0
        kill -0 "$app" 2> /dev/null || return 0
        sleep 0.1
    done
}

# Waits for qel's end, at most patience; sets status (124 when it had to be killed).
finish() {
    until_or_ended false
    if kill -0 "$app" 2> /dev/null; then
        kill -KILL "$app"
        wait "$app" || true
        status=124
        return
    fi
    status=0
    wait "$app" || status=$?
}

# A kill is delivered, not done, when kill() returns, and a grandchild is not the program's to
# reap: on a loaded machine it may take a moment to die, so look again for a while.
gone() {
    local pid
    pid=$(cat "$1")
    for _ in $(seq $((patience * 10))); do
        grep -qs '^[0-9]* (.*) [^Z]' "/proc/$pid/stat" || return 0
        sleep 0.1
    done
    return 1
}

# Where the next run's lines begin in the event log: the log is emptied first (no Qel runs
# then), so that the log's trimming of its oldest lines during the run cannot move the place.
log_mark() {
    [ -f "$log" ] && : > "$log"
    echo 0
}

# The operator at work until the program ends: OK in each box and in each report that waits
# (a failed device keeps its report open, an error its box); operate PATTERN: also in each
# window whose title matches (the program's information boxes, "^OSTRAVIX$"). Each window
# answered is noted in $work/answered (its id and title; answered_boxes counts them).
operate() {
    local id name pattern='Error$|Report$'
    [ -z "${1:-}" ] || pattern="$pattern|$1"
    for _ in $(seq $((patience * 5))); do
        kill -0 "$app" 2> /dev/null || return 0
        for id in $(xdotool search --onlyvisible --name "$pattern" 2> /dev/null); do
            name=$(xdotool getwindowname "$id" 2> /dev/null) || continue
            [ "$name" = "Job Report" ] && continue
            echo "$id $name" >> "$work/answered"
            xdotool windowfocus --sync "$id" key Return 2> /dev/null || true
        done
        sleep 0.2
    done
}

# How many windows titled "Error" operate has answered since the file was last removed, each
# counted once however often it was pressed.
answered_boxes() {
    [ -f "$work/answered" ] || { echo 0; return; }
    sort -u "$work/answered" | grep -c ' Error$' || true
}

# Waits until the program has written nothing to the link's log for a second: the report has
# ended its work and waits for the operator.
log_settled() {
    local size
    for _ in $(seq $((patience * 2))); do
        size=$(stat -c %s "$log")
        sleep 1
        [ "$(stat -c %s "$log")" != "$size" ] || return 0
    done
    fail "the program kept working"
}

# Milliseconds on the wall clock.
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The first shown window whose title matches the pattern (empty when none), whether one is
# shown, and keys typed into it (key_to PATTERN KEY...; the test fails when there is none).
window_of() { xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1; }
window_shown() { [ -n "$(window_of "$1")" ]; }
key_to() {
    local id
    id=$(window_of "$1")
    [ -n "$id" ] || fail "no window $1"
    shift
    xdotool windowfocus --sync "$id" key "$@"
}

# The operations a signal comes during: the device type, the statement (IMAGE.BIN and OUT.BIN
# in $jobs), and what the programmer is sent once the operation is under way (the data of the
# device, not the device-data records the type selection sends).
declare -A signal_type=([download]=1512 [blankcheck]=2010 [read]=2010)
declare -A signal_statement=([download]='PROGKEY NOSTOP IMAGE.BIN' [blankcheck]='BLANKKEY NOSTOP'
                             [read]='READKEY NOSTOP OUT.BIN')
declare -A signal_started=([download]='FXP000400010000' [blankcheck]='HXB' [read]='FXR')

# signal_during OP SIG: runs OP in a script and sends SIG half a second after the operation got
# under way; sets status, mark (the lines of the event log before the run) and took
# (milliseconds from the signal to the program's end). The device holds what the runs before
# left: programming does not check it first.
signal_during() {
    local op=$1 sig=$2 sent
    printf 'TYPE %s\r\nBLANKCHECK OFF\r\n%s\r\n' "${signal_type[$op]}" "${signal_statement[$op]}" \
        > "$jobs/JOB.SCR"
    mark=$(log_mark)
    start "$op-$sig" "$jobs/JOB.SCR"
    until_or_ended "tail -n +$((mark + 1)) '$log' 2>/dev/null | matches '^${signal_started[$op]}'"
    kill -0 "$app" 2> /dev/null || fail "$op: ended before SIG$sig"
    sleep 0.5
    sent=$(now_ms)
    kill -"$sig" "$app"
    finish
    took=$(($(now_ms) - sent))
}

# A control file of 4-digit BCD numbers, least significant byte first at 0x40, Auto Program on:
# make_sno FILE NEXT.
make_sno() {
    {
        printf 'S/N Control File\x1a'
        head -c 15 /dev/zero
        printf '\x01\x00\x00\x03\x00\x81\x00\x01SNO'
        head -c 19 /dev/zero
        printf '\x00\x02'
        printf '\x00\x00\x00\x00\x00\x00\x00\x04\x00\x00\x00\x60\x00\x00\x00\x00'
        printf '\x00\x01\x00\x00\x00\x00\x00\x02\x00\x00\x00\x64\x00\x00\x00\x40'
        printf '%s' "$2"
        printf "\\x${2:2:2}\\x${2:0:2}"
    } > "$1"
}
# The next number a control file of make_sno holds.
sno_next() { dd if="$1" bs=1 skip=96 count=4 2> /dev/null; }

# Images for numbered devices in $jobs: DATA.BIN (64 KiB) and C256.BIN (its first 32 KiB, a
# 27C256's size); each leaves the number's two bytes at 0x40 blank, as a product's image does.
make_numbered_images() {
    {
        head -c 64 /dev/urandom
        printf '\xff\xff'
        head -c 65470 /dev/urandom
    } > "$jobs/DATA.BIN"
    head -c 32768 "$jobs/DATA.BIN" > "$jobs/C256.BIN"
}

# The Vireo's settings select the device of the type code: settings_select_type CODE.
settings_select_type() {
    cat >> "$QEL_CONFIG_DIR/ostravix.conf" <<CONF
[Software\\KVX Electronics\\OSTRAVIX\\Vireo\\Type Settings]
"KVXCode"="$1"
CONF
}

# The Vireo's settings name the control file and select the 27C512 (type 1512), as a station's
# do: settings_name_sno FILE.
settings_name_sno() {
    cat >> "$QEL_CONFIG_DIR/ostravix.conf" <<CONF
[Software\\KVX Electronics\\OSTRAVIX\\Vireo\\Serial Numbering]
"Filename"="$1"
CONF
    settings_select_type 1512
}

# Sourced by the tests that run the real program: a work folder whose settings connect on
# line over the usb library, and an emulated Vireo behind it, started in the background.
# Sets work (removed at exit, the emulator stopped), jobs (a folder for the run's files) and
# log (the program's event log), and exports the program's folders; the runtime folder is the
# test's own, so tests that run at once are not one instance to it. Also: starting qel in the
# background, waiting for a condition or its end, and whether a process has gone.

# Runs the calling script again inside one X server for all the starts it makes, unless it
# already runs in one: rerun_under_xvfb "$0" "$@".
rerun_under_xvfb() {
    if [ -z "${QEL_XVFB_SESSION:-}" ]; then
        export QEL_XVFB_SESSION=1
        exec xvfb-run -a -s "-screen 0 1280x800x24 -noreset" "$@"
    fi
}

# Ends the test with the reason and what every start wrote on its standard error.
fail() {
    echo "FAILED: $*"
    for f in "$work"/*.err; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
    exit 1
}

# start_emulated_vireo EMULATOR DATA [more options of the emulator (--speed 50)...]
start_emulated_vireo() {
    local emulator=$1 data=$2
    shift 2
    work=$(mktemp -d)
    trap 'kill ${emu:-} ${app:-} 2>/dev/null || true; rm -rf "$work"' EXIT
    mkdir -p "$work/config" "$work/state" "$work/runtime"
    chmod 700 "$work/runtime"
    cat > "$work/config/ostravix.conf" <<'CONF'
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
    export QEL_DATA_DIR=$data QEL_CONFIG_DIR=$work/config QEL_STATE_DIR=$work/state
    export QEL_USB_EMULATOR=$work/usb.sock XDG_RUNTIME_DIR=$work/runtime
    emulator_program=$emulator
    restart_emulator --model Vireo "$@"
    jobs=$work/jobs
    mkdir -p "$jobs"
    log=$QEL_STATE_DIR/qel_log.txt
}

# Ends the emulator (it writes the dumps its options ask for) and starts it again with these
# options: another programmer on the same socket.
restart_emulator() {
    if [ -n "${emu:-}" ]; then
        kill "$emu" 2>/dev/null || true
        wait "$emu" 2>/dev/null || true
    fi
    rm -f "$QEL_USB_EMULATOR"
    "$emulator_program" --socket "$QEL_USB_EMULATOR" "$@" < /dev/null >> "$work/emulator.log" 2>&1 &
    emu=$!
    for _ in $(seq 100); do [ -S "$QEL_USB_EMULATOR" ] && break; sleep 0.1; done
}

# Starts qel with the arguments; its output goes to $work/NAME.out and NAME.err.
start() {
    name=$1
    shift
    "$qel" "$@" > "$work/$name.out" 2> "$work/$name.err" &
    app=$!
}

# Waits until the condition holds or qel has ended, at most a minute.
until_or_ended() {
    for _ in $(seq 600); do
        eval "$1" && return 0
        kill -0 "$app" 2>/dev/null || return 0
        sleep 0.1
    done
}

# Waits for qel's end, at most a minute; sets status (124 when it had to be killed).
finish() {
    until_or_ended false
    if kill -0 "$app" 2>/dev/null; then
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
    for _ in $(seq 50); do
        grep -qs '^[0-9]* (.*) [^Z]' "/proc/$pid/stat" || return 0
        sleep 0.1
    done
    return 1
}

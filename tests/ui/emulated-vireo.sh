# Sourced by the tests that run the real program: a work folder whose settings connect on
# line over the usb library, and an emulated Vireo behind it, started in the background.
# Sets work (removed at exit, the emulator stopped) and exports the program's folders; the
# runtime folder is the test's own, so tests that run at once are not one instance to it.
start_emulated_vireo() {
    local emulator=$1 data=$2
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
    "$emulator" --socket "$QEL_USB_EMULATOR" --model Vireo < /dev/null > "$work/emulator.log" 2>&1 &
    emu=$!
    for _ in $(seq 100); do [ -S "$QEL_USB_EMULATOR" ] && break; sleep 0.1; done
}

# Sourced by whatever starts a qel of its own (the tests under Xvfb, tools/manual-pictures, the
# benchmarks): folders and an X server that no other Qel shares, so that the qel started never
# reaches a Qel the user runs (the lock and socket of a running Qel are found in the runtime
# folder), nor another test's, nor the user's settings, and several run side by side.

# private_folders FOLDER: settings, state, runtime and temporary folders under FOLDER, exported
# as QEL_CONFIG_DIR, QEL_STATE_DIR, XDG_RUNTIME_DIR and TMPDIR. The temporary folder also holds
# the runtime folder a Qel falls back on without XDG_RUNTIME_DIR.
private_folders() {
    local folder=$1
    mkdir -p "$folder/config" "$folder/state" "$folder/runtime" "$folder/tmp" "$folder/home"
    # Qel takes a runtime folder only when nobody else may enter it.
    chmod 700 "$folder/runtime" "$folder/tmp"
    export QEL_CONFIG_DIR=$folder/config QEL_STATE_DIR=$folder/state
    export XDG_RUNTIME_DIR=$folder/runtime TMPDIR=$folder/tmp
    # What Qt and the desktop libraries keep of their own (the file dialog's history, caches)
    # goes to a home of the session's, never to the user's.
    export HOME=$folder/home XDG_CONFIG_HOME=$folder/home/.config XDG_CACHE_HOME=$folder/home/.cache
    export XDG_DATA_HOME=$folder/home/.local/share XDG_STATE_HOME=$folder/home/.local/state
}

# private_display FOLDER [SCREEN]: starts Xvfb on a display it finds free itself (two started
# at once never pick the same one), reachable only with the cookie in FOLDER/Xauthority;
# exports DISPLAY and XAUTHORITY and sets xvfb to the server's process. The caller ends it.
private_display() {
    local folder=$1 screen=${2:-1280x800x24} cookie
    cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    export XAUTHORITY=$folder/Xauthority
    # The server takes every cookie of the file, whatever display the entry names.
    xauth -q -f "$XAUTHORITY" add :0 MIT-MAGIC-COOKIE-1 "$cookie" 2> /dev/null
    : > "$folder/display"
    Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -noreset -screen 0 "$screen" \
        3> "$folder/display" > "$folder/xvfb.log" 2>&1 &
    xvfb=$!
    # The number comes once the server takes connections; a loaded machine may take a while.
    local _
    for _ in $(seq 600); do
        [ -s "$folder/display" ] && break
        kill -0 "$xvfb" 2> /dev/null || break
        sleep 0.1
    done
    if [ ! -s "$folder/display" ]; then
        echo "Xvfb did not start: $(cat "$folder/xvfb.log")" >&2
        return 1
    fi
    export DISPLAY=:$(tr -d '\n' < "$folder/display")
    xauth -q -f "$XAUTHORITY" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie" 2> /dev/null
}

#!/usr/bin/env bash
# Every wait of a command, through the real program on a real X server against the emulated
# programmers: until a window made for the wait holds the program's input off, what the user
# does is dropped (a window closed, a button clicked), and whatever stops the run the wait
# belongs to ends it at once, taking nothing (Esc, a signal, the starter of a handed script
# gone), told as a stop, with no box left waiting; an unplugged programmer ends every wait of a
# run with its one line. Printing to a file runs under a progress window that stops on Esc and
# on a signal, leaving no new file and the named file as it was. A start signalled while it
# looks for a display, and a gang download signalled as it starts, end as aborted; a script
# handed to a program that runs none says so, and its box goes with its starter. The running
# program's folder, removed whole, is made again, and a later start never becomes a second
# program.
#
# The fourth argument picks one part, each a ctest entry of its own: closes, save, starter,
# esc, unplug, print, signals, notrun, place. Without it every part runs.
set -euo pipefail

qel=$(readlink -f "$1")
emulator=$(readlink -f "$2")
data=$(readlink -f "$3")
section=${4:-all}
here=$(cd "$(dirname "$0")" && pwd)

case $section in
    all | closes | save | starter | esc | unplug | print | signals | notrun | place) ;;
    *) echo "unknown part: $section" >&2; exit 2 ;;
esac
part() { [ "$section" = all ] || [ "$section" = "$1" ]; }

source "$here/emulated-vireo.sh"
start_emulated_vireo "$emulator" "$data" --type 0x1512
make_numbered_images
cp "$QEL_CONFIG_DIR/ostravix.conf" "$work/plain.conf"

since_mark() { tail -n +$((mark + 1)) "$log" 2> /dev/null; }
window_named() { xwininfo -root -tree | matches -F "\"OSTRAVIX - $1\""; }
window_up() { window_shown "$1"; }
main_window() { window_of '^OSTRAVIX'; }
# Waits until the condition holds, or the program has ended; fails with what did not come.
soon() {
    until_or_ended "$1"
    eval "$1" || fail "$2"
}
alive() { kill -0 "$app" 2> /dev/null || fail "$1: the program ended"; }
waiting_shown() { window_up '^Waiting for the serial number file S.SNO$'; }
# What the sanitizers or a crash left: nothing, or the test fails with it.
clean() {
    if grep -q 'Sanitizer\|runtime error' "$work"/*.err 2> /dev/null; then
        fail "$1: the sanitizers reported"
    fi
}
# The device in the Vireo's socket: "blank", or what the emulator says of it.
device_state() {
    local before
    before=$(wc -l < "$work/emulator.log")
    echo sockets >&"$console"
    until_true "tail -n +$((before + 1)) '$work/emulator.log' | matches '^  socket 0: '" ||
        fail "the emulator did not list its sockets"
    tail -n +$((before + 1)) "$work/emulator.log" | grep -m1 '^  socket 0: ' | sed 's/^  socket 0: //; s/,.*//'
}

# Another station holds S.SNO until released (or until the test's patience runs out).
hold_sno() {
    rm -f "$jobs/HELD" "$jobs/RELEASE"
    (cd "$jobs" && exec flock S.SNO sh -c "touch HELD
        for _ in \$(seq $((patience * 10))); do [ -e RELEASE ] && break; sleep 0.1; done") &
    holder=$!
    until_true "[ -e '$jobs/HELD' ]" || fail "the control file was not taken by the other station"
}
release_sno() {
    touch "$jobs/RELEASE"
    wait "$holder" || true
}

# A run stopped in its wait for the control file took nothing: the log says the wait stopped,
# S.SNO is as S.SNO.before, and the device is blank (took_nothing LABEL).
took_nothing() {
    since_mark | matches '^Stopped while waiting for the serial number file' ||
        fail "$1: the log does not say that the wait stopped"
    cmp -s "$jobs/S.SNO" "$jobs/S.SNO.before" || fail "$1: the control file changed"
    [ "$(device_state)" = blank ] || fail "$1: the device was programmed"
}

# A station whose settings name S.SNO (Auto Program on, next number $1), on a fresh Vireo with a
# blank 27C512.
numbering_station() {
    cp "$work/plain.conf" "$QEL_CONFIG_DIR/ostravix.conf"
    make_sno "$jobs/S.SNO" "$1"
    settings_name_sno S.SNO
    restart_emulator --model Vireo --type 0x1512
}

# 1. Prog on DATA.BIN while another station holds the control file: in the first moments of
# the wait for the file, before its window is up, File > Close of the DATA.BIN window, a key
# typed, the main window's close from its title bar: none reaches the program, which takes its
# number once the file is free, programs the device, and keeps its windows.
if part closes; then
    numbering_station 0100
    cd "$jobs"
    start closes DATA.BIN
    soon "window_named DATA.BIN && grep -q '^Mode = On-line' '$log' 2> /dev/null" \
        "closes: the program did not come up"
    next=100
    for round in object key main; do
        # A fresh blank device for each round.
        emulator_console "fault 0:fitted" "fault 0:fitted"
        hold_sno
        mark=$(log_mark)
        key_to '^OSTRAVIX' alt+p
        soon "since_mark | matches '^> Prog Button'" "closes, $round: Prog did not start"
        case $round in
            object) key_to '^OSTRAVIX' alt+f c ;;
            key) key_to '^OSTRAVIX' x ;;
            main) python3 "$here/close-window.py" "$(main_window)" ;;
        esac
        soon waiting_shown "closes, $round: the wait's window did not come"
        release_sno
        soon "since_mark | matches '^Serial number 0$next programmed into'" \
            "closes, $round: 0$next was not programmed"
        soon "window_up 'Report\$'" "closes, $round: no report"
        key_to 'Report$' alt+o
        soon "! window_up 'Report\$'" "closes, $round: the report stayed"
        alive "closes, $round"
        window_named DATA.BIN || fail "closes, $round: the DATA.BIN window went"
        [ -n "$(main_window)" ] || fail "closes, $round: the main window went"
        clean "closes, $round"
        next=$((next + 1))
    done
    [ "$(sno_next "$jobs/S.SNO")" = 0103 ] || fail "closes: next $(sno_next "$jobs/S.SNO")"
    kill -TERM "$app"
    finish
    [ "$status" = 0 ] || fail "closes: exit status $status"
    clean closes
fi

# 2. The Serial Numbering window's Save while another station holds the file, and its Program
# Serial Number clicked at once, before the wait's window is up: the click does nothing (no
# operation starts inside the Save, no number is taken), and the Save writes once the file is
# free.
if part save; then
    numbering_station 0200
    cd "$jobs"
    mark=$(log_mark)
    start save
    soon "since_mark | matches '^Mode = On-line'" "save: the program did not come up"
    key_to '^OSTRAVIX' alt+n
    soon "window_up '^Serial Numbering\$'" "save: no Serial Numbering window"
    window=$(window_of '^Serial Numbering$')
    [ -n "$window" ] || fail "save: no Serial Numbering window"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    hold_sno
    mark=$(log_mark)
    # Save, the third of the file buttons under the name, clicked: the Save begins as the click
    # is let go (its mnemonic would press it a moment later). Program Serial Number, at the
    # window's bottom right above OK and Cancel, is clicked right after.
    xdotool windowfocus --sync "$window" mousemove --window "$window" $((WIDTH / 2 + 39)) 78 \
        click 1 mousemove --window "$window" $((WIDTH - 85)) $((HEIGHT - 53)) click 1
    soon waiting_shown "save: the wait's window did not come"
    release_sno
    soon "! waiting_shown" "save: the wait's window stayed"
    alive save
    log_settled
    window_up 'Report$' && fail "save: an operation started inside the Save"
    since_mark | matches '^Serial number' && fail "save: a number was taken: $(since_mark)"
    [ "$(sno_next "$jobs/S.SNO")" = 0200 ] || fail "save: next $(sno_next "$jobs/S.SNO")"
    [ "$(device_state)" = blank ] || fail "save: the device was worked on: $(device_state)"
    key_to '^Serial Numbering$' Escape
    soon "! window_up '^Serial Numbering\$'" "save: the window did not close"
    kill -TERM "$app"
    finish
    [ "$status" = 0 ] || fail "save: exit status $status"
    clean save
fi

# 3. A script handed to the running program waits for the control file another station holds;
# its start is ended (SIGTERM, SIGHUP, SIGINT, or killed with SIGKILL): the run stops at once
# and says so in the event log, and once the file is free nothing has been taken from it (it is
# as it was, byte for byte) and the device is still blank. The program stays, and runs the next
# script handed to it.
if part starter; then
    numbering_station 0300
    cd "$jobs"
    printf 'TYPE 1512\r\nSER_NO FILE S.SNO\r\nPROGKEY NOSTOP DATA.BIN\r\nDELETE MARKER.TXT\r\n' > SN.SCR
    cp S.SNO S.SNO.before
    mark=$(log_mark)
    start first
    soon "since_mark | matches '^Mode = On-line'" "starter: the program did not come up"
    first=$app
    for signal in TERM HUP INT KILL; do
        touch MARKER.TXT
        emulator_console "fault 0:fitted" "fault 0:fitted"
        hold_sno
        mark=$(log_mark)
        env --default-signal=INT "$qel" SN.SCR > "$work/starter.out" 2> "$work/starter.err" &
        app=$!
        soon waiting_shown "starter, SIG$signal: the run did not wait for the file"
        kill -"$signal" "$app"
        status=0
        wait "$app" || status=$?
        app=$first
        if [ "$signal" = KILL ]; then
            [ "$status" = 137 ] || fail "starter, SIGKILL: exit status $status"
        else
            [ "$status" = 3 ] || fail "starter, SIG$signal: exit status $status"
        fi
        release_sno
        log_settled
        alive "starter, SIG$signal"
        took_nothing "starter, SIG$signal"
        [ -e MARKER.TXT ] || fail "starter, SIG$signal: the run went on after its wait"
        window_up 'Error$' && fail "starter, SIG$signal: a box was left up"
        clean "starter, SIG$signal"
    done
    # The program is the user's again: a script handed now runs, and takes the number.
    mark=$(log_mark)
    "$qel" SN.SCR > "$work/after.out" 2> "$work/after.err" || fail "starter: the next script failed: $(cat "$work/after.err")"
    [ "$(sno_next S.SNO)" = 0301 ] || fail "starter: the next script took $(sno_next S.SNO)"
    kill -TERM "$app"
    finish
    [ "$status" = 0 ] || fail "starter: exit status $status"
    clean starter
fi

# 4. Esc in a script's wait for the control file, on the job report before the wait's window is
# up, and on the wait's window after: the run ends at once as aborted (status 3), with no box
# left waiting for an answer, and nothing taken from the file.
if part esc; then
    numbering_station 0400
    cd "$jobs"
    printf 'TYPE 1512\r\nSER_NO FILE S.SNO\r\nPROGKEY NOSTOP DATA.BIN\r\n' > SN.SCR
    cp S.SNO S.SNO.before
    for where in job-report waiting; do
        emulator_console "fault 0:fitted" "fault 0:fitted"
        hold_sno
        mark=$(log_mark)
        start "esc-$where" SN.SCR
        if [ "$where" = job-report ]; then
            soon "since_mark | matches '^Opening .*DATA.BIN'" "esc, $where: PROGKEY did not start"
            key_to '^Job Report$' Escape
        else
            soon waiting_shown "esc, $where: the wait's window did not come"
            key_to '^Waiting for the serial number file S.SNO$' Escape
        fi
        finish
        release_sno
        [ "$status" = 3 ] || fail "esc, $where: exit status $status"
        took_nothing "esc, $where"
        since_mark | matches '^Script error' && fail "esc, $where: told as an error: $(since_mark)"
        clean "esc, $where"
    done
fi

# 5. The programmer unplugged while a run waits where it does not talk to it (WAIT, a MESSAGE
# prompt, the wait for a held control file, a JAM program that loops without a clock): the
# wait ends at once and the run with it, saying the one thing a lost programmer makes it say,
# once; the statement after the wait does not run.
if part unplug; then
    cp "$work/plain.conf" "$QEL_CONFIG_DIR/ostravix.conf"
    cd "$jobs"
    make_sno S.SNO 0500
    printf 'ACTION PROGRAM = LOOP;\r\nPROCEDURE LOOP;\r\nL: GOTO L;\r\nENDPROC;\r\n' > LOOP.JAM
    declare -A waits=(
        [wait]='WAIT 600'
        [message]='MESSAGE GETYESNO\r\n"Go on?"\r\nMESSAGE_END'
        [serial]='SER_NO FILE S.SNO\r\nPROGKEY NOSTOP DATA.BIN'
        [jam]='PLAYJAM NOSTOP ACTION_PROGRAM LOOP.JAM')
    # What shows that the run is in its wait.
    declare -A inside=(
        [wait]='[ ! -e STARTED.TXT ]'
        [message]='[ ! -e STARTED.TXT ]'
        [serial]="since_mark | matches '^Opening .*DATA.BIN'"
        [jam]="window_up '^Play JAM/STAPL File\$'")
    for w in wait message serial jam; do
        restart_emulator --model Vireo --type 0x1512
        touch STARTED.TXT MARKER.TXT
        printf 'TYPE 1512\r\nDELETE STARTED.TXT\r\n%b\r\nDELETE MARKER.TXT\r\n' "${waits[$w]}" \
            > UNPLUG.SCR
        [ "$w" = serial ] && hold_sno
        mark=$(log_mark)
        start "unplug-$w" UNPLUG.SCR
        soon "${inside[$w]}" "unplug, $w: the run did not come to its wait"
        emulator_console unplug unplugged
        soon "grep -q 'The programmer has been unplugged' '$work/unplug-$w.err'" \
            "unplug, $w: the loss was not said"
        # The operator confirms the box, and the report the JAM program's failure keeps open.
        operate 'Play JAM/STAPL File$'
        finish
        [ "$w" = serial ] && release_sno
        [ "$status" = 2 ] || fail "unplug, $w: exit status $status"
        [ "$(grep -c '^qel: .*unplugged' "$work/unplug-$w.err")" = 1 ] ||
            fail "unplug, $w: told $(cat "$work/unplug-$w.err")"
        grep -v 'Waiting for the serial number file' "$work/unplug-$w.err" |
            grep -v 'unplugged' | matches '^qel: ' && fail "unplug, $w: told $(cat "$work/unplug-$w.err")"
        [ -e MARKER.TXT ] || fail "unplug, $w: the run went on after its wait"
        [ "$(sno_next S.SNO)" = 0500 ] || fail "unplug, $w: a number was taken"
        clean "unplug, $w"
    done
fi

# 6. File > Print of a 16 MiB image to a PDF file (the print dialog's Print to File, over an
# older file): a progress window shows while it prints, and Esc there stops it; the program's
# end by SIGTERM stops it too. Either way the older file stays as it was and no new copy is
# left beside it.
if part print; then
    cp "$work/plain.conf" "$QEL_CONFIG_DIR/ostravix.conf"
    head -c $((16 << 20)) /dev/urandom > "$jobs/BIG.BIN"
    cd "$jobs"
    printf 'an older file\n' > "$HOME/print.pdf"
    left_beside() { find "$HOME" -maxdepth 1 -name '.print.pdf.*' | head -1; }
    # The print dialog and its question over it, both titled Print.
    asks_over() { [ "$(xdotool search --onlyvisible --name '^Print$' 2> /dev/null | wc -l)" -ge 2 ]; }
    for stop in esc term; do
        mark=$(log_mark)
        start "print-$stop" BIG.BIN
        soon "window_named BIG.BIN && since_mark | matches '^Mode = On-line'" \
            "print, $stop: the program did not come up"
        key_to '^OSTRAVIX' ctrl+p
        soon "window_up '^Print\$'" "print, $stop: no print dialog"
        key_to '^Print$' Return
        # The dialog asks before it names a file that is there (No by default): Yes.
        soon "window_up '^Printing\$' || asks_over" "print, $stop: nothing came after Print"
        asks_over && xdotool key y
        soon "window_up '^Printing\$'" "print, $stop: no progress window while it printed"
        [ -n "$(left_beside)" ] || fail "print, $stop: the print went nowhere beside the file"
        if [ "$stop" = esc ]; then
            key_to '^Printing$' Escape
            soon "! window_up '^Printing\$'" "print, esc: Esc did not stop the printing"
            log_settled
            alive "print, esc"
            window_up '^Error$' && fail "print, esc: a box said what the user asked for"
            kill -TERM "$app"
        else
            kill -TERM "$app"
        fi
        finish
        [ "$status" = 0 ] || fail "print, $stop: exit status $status"
        [ "$(cat "$HOME/print.pdf")" = 'an older file' ] ||
            fail "print, $stop: the file named was replaced"
        [ -z "$(left_beside)" ] || fail "print, $stop: a new copy was left: $(left_beside)"
        since_mark | matches '^Ending on SIGTERM' || fail "print, $stop: the end was not logged"
        clean "print, $stop"
    done
fi

# 7. Signals at moments a run is told as stopped by, not as failed: a Halcyon40's download into
# its RAM signalled as it starts, again and again; and a script start without a display,
# signalled while it looks for its window system. Each ends 3, as aborted.
if part signals; then
    cp "$work/plain.conf" "$QEL_CONFIG_DIR/ostravix.conf"
    cd "$jobs"
    restart_emulator --model Halcyon40 --type 0x1512
    printf 'TYPE 1512\r\nDOWNLOAD NOSTOP 0 FFFF DATA.BIN 0\r\nPROGKEY NOSTOP\r\n' > GANG.SCR
    for try in 1 2 3 4 5; do
        mark=$(log_mark)
        start "download-$try" GANG.SCR
        soon "since_mark | matches '^HXK'" "download, try $try: the download did not start"
        kill -TERM "$app"
        finish
        [ "$status" = 3 ] || fail "download, try $try: exit status $status: $(cat "$work/download-$try.err")"
        since_mark | matches '^Script error' && fail "download, try $try: told as an error"
        clean "download, try $try"
    done
    hold=$work/hold-display
    QEL_TEST_HOLD_AT=window-system QEL_TEST_HOLD_FILE=$hold \
        env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$qel" GANG.SCR \
        > "$work/no-display.out" 2> "$work/no-display.err" &
    app=$!
    soon "[ -e '$hold' ]" "no display: the start did not come to its display"
    kill -TERM "$app"
    finish
    rm -f "$hold"
    [ "$status" = 3 ] || fail "no display: exit status $status: $(cat "$work/no-display.err")"
    grep -q 'a display is needed' "$work/no-display.err" && fail "no display: told $(cat "$work/no-display.err")"
    clean "no display"
fi

# 8. Scripts handed to a program that runs none. Off Line from its start (no programmer at all),
# its box says the script was not run; the start signalled while the box is up takes the box
# with it and ends 2 (it was not run), and a file handed over next opens at once. After Comms
# Mode > Off Line (the Vireo's controller kept), a script handed over is not run either, and the
# start and the event log say why.
if part notrun; then
    cd "$jobs"
    printf 'NEW\r\n' > T.SCR
    sed 's/"ComMode"=dword:00000001/"ComMode"=dword:00000003/' "$work/plain.conf" \
        > "$QEL_CONFIG_DIR/ostravix.conf"
    mark=$(log_mark)
    start offline
    soon "window_up '^Mode Selection\$'" "not run: no Mode Selection at the start"
    key_to '^Mode Selection$' alt+o
    soon "since_mark | matches '^Mode = OFF-LINE'" "not run: the program did not come up off line"
    first=$app
    "$qel" T.SCR > "$work/starter.out" 2> "$work/starter.err" &
    starter=$!
    soon "window_up '^Error\$'" "not run: no box said why"
    kill -TERM "$starter"
    status=0
    wait "$starter" || status=$?
    [ "$status" = 2 ] || fail "not run: the start ended $status: $(cat "$work/starter.err")"
    soon "! window_up '^Error\$'" "not run: the box stayed after its starter"
    status=0
    timeout "$patience" "$qel" DATA.BIN > "$work/next.out" 2> "$work/next.err" || status=$?
    [ "$status" = 0 ] || fail "not run: the next hand-over ended $status: $(cat "$work/next.err")"
    window_named DATA.BIN || fail "not run: the file handed over next did not open"
    app=$first
    kill -TERM "$app"
    finish
    [ "$status" = 0 ] || fail "not run: exit status $status"
    clean "not run"

    cp "$work/plain.conf" "$QEL_CONFIG_DIR/ostravix.conf"
    mark=$(log_mark)
    start online
    soon "since_mark | matches '^Mode = On-line'" "off line: the program did not come up"
    # Programmer > Comms Mode, the first item of the fourth menu, and Off Line.
    key_to '^OSTRAVIX' alt+f Right Right Right Return
    soon "window_up '^Mode Selection\$'" "off line: no Mode Selection"
    key_to '^Mode Selection$' alt+o
    soon "since_mark | matches '^Mode = OFF-LINE'" "off line: the program did not go off line"
    "$qel" T.SCR > "$work/handed.out" 2> "$work/handed.err" &
    starter=$!
    # The box there is the operator's to read; the start's answer comes once it is read.
    soon "window_up '^Error\$'" "off line: no box said why"
    key_to '^Error$' Return
    status=0
    wait "$starter" || status=$?
    [ "$status" = 2 ] || fail "off line: the start ended $status: $(cat "$work/handed.err")"
    grep -q '^qel: .*T.SCR: Script not run: no programmer is connected' "$work/handed.err" ||
        fail "off line: not told why: $(cat "$work/handed.err")"
    since_mark | matches '^Script not run: no programmer is connected' ||
        fail "off line: the event log holds no reason"
    kill -TERM "$app"
    finish
    [ "$status" = 0 ] || fail "off line: exit status $status"
    clean "off line"
fi

# 9. The running program's place, removed whole: without XDG_RUNTIME_DIR the place is a folder
# of the session's own in the temporary folder, which a cleaner may take away with the lock and
# the socket in it. A file handed over at once, before the program has looked, reaches the
# running program all the same (its start waits while the program makes its place again);
# never a second program with a window of its own. The folder, its lock and its socket are made
# again.
if part place; then
    cp "$work/plain.conf" "$QEL_CONFIG_DIR/ostravix.conf"
    cd "$jobs"
    place=$TMPDIR/qel-runtime-$(id -u)
    mark=$(log_mark)
    env -u XDG_RUNTIME_DIR --default-signal=INT "$qel" > "$work/place.out" 2> "$work/place.err" &
    app=$!
    soon "since_mark | matches '^Mode = On-line' && [ -S '$place/qel.socket' ]" \
        "place: the program did not come up"
    main_windows() { xdotool search --onlyvisible --name '^OSTRAVIX' 2> /dev/null | wc -l; }
    for round in 1 2; do
        rm -rf "$place"
        status=0
        env -u XDG_RUNTIME_DIR timeout "$patience" "$qel" DATA.BIN \
            > "$work/later-$round.out" 2> "$work/later-$round.err" || status=$?
        [ "$status" = 0 ] || fail "place, round $round: the later start ended $status: $(cat "$work/later-$round.err")"
        soon "window_named DATA.BIN" "place, round $round: the file did not reach the program"
        [ "$(main_windows)" = 1 ] || fail "place, round $round: $(main_windows) programs"
        soon "[ -S '$place/qel.socket' ] && [ -f '$place/qel.lock' ]" \
            "place, round $round: the place was not made again: $(ls -la "$place" 2>&1)"
        key_to '^OSTRAVIX' alt+f c
        soon "! window_named DATA.BIN" "place, round $round: the window did not close"
    done
    kill -TERM "$app"
    finish
    [ "$status" = 0 ] || fail "place: exit status $status"
    [ -z "$(ls -A "$place" 2> /dev/null | grep -E '^qel\.(lock|socket)$')" ] ||
        fail "place: left behind: $(ls -A "$place")"
    clean place
fi

echo "waits held the program's input off until their windows were up, and stops ended them ($section)"

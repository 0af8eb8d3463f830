#!/usr/bin/env bash
# Starts that race for the place of the one running Qel, and signals early in a start. A start
# without a display, stopped before it knows it cannot show a window, keeps nobody waiting: a
# window start and a script start with a display meanwhile come up and run, and once let go it
# hands over to them. Starts without a display that come together each say a display is needed,
# never that a running program did not answer. A script handed to a program that runs its own
# command line's script is said not to have run. A start from a shell that ignores SIGINT keeps
# ignoring it. A signal early in a start ends it, by force when its main thread is held, and
# leaves no lock, socket or temporary folder behind, also one that comes as the start executes
# itself again to hand over. A lock file and socket a cleaner took away are made again, and
# nobody removes another's; a later start whose first is killed comes up in its place; a lock
# that cannot be made is said.
set -euo pipefail

qel=$1
emulator=$2
data=$3

source "$(dirname "$0")/emulated-vireo.sh"
start_emulated_vireo "$emulator" "$data"

no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$qel")
window_up() { xwininfo -root -tree | matches '"OSTRAVIX'; }
printf 'NEW\r\nRUN TRUE\r\n' > "$jobs/GOOD.SCR"

# What a start leaves behind in the runtime and temporary folders: nothing once all ended.
leftovers() {
    ls -A "$XDG_RUNTIME_DIR" | grep -E '^qel\.(lock|socket)$' || true
    ls -A "$TMPDIR" | grep -E '^qel-......$' || true
}

# 1. A start without a display, held as it is about to reach its window system (as a stopped or
# slow process would be), keeps nobody waiting: a window start meanwhile shows its window, and
# a script start hands its script to it. Let go, the start without a display finds it has none,
# and hands over to the window start after all.
hold=$work/hold-headless
QEL_TEST_HOLD_AT=window-system QEL_TEST_HOLD_FILE=$hold "${no_display[@]}" \
    > "$work/headless.out" 2> "$work/headless.err" &
headless=$!
until_true "[ -e '$hold' ]" || fail "headless: never held"
start window
first=$app
until_true "window_up && grep -q 'Mode = ' '$log' 2>/dev/null" ||
    fail "window start: no window while a start without a display was held"
status=0
timeout "$patience" "$qel" "$jobs/GOOD.SCR" > "$work/script.out" 2> "$work/script.err" || status=$?
[ "$status" = 0 ] || fail "script start: exit status $status: $(cat "$work/script.err")"
grep -qF "> RunScript ($jobs/GOOD.SCR)" "$log" || fail "script start: its script did not run"
rm -f "$hold"
status=0
wait "$headless" || status=$?
[ "$status" = 0 ] || fail "headless: exit status $status: $(cat "$work/headless.err")"
kill -0 "$first" 2> /dev/null || fail "the window start ended"
kill -TERM "$first"
wait "$first" || true
[ -z "$(leftovers)" ] || fail "left behind after the window start: $(leftovers)"

# 2. Starts without a display that come together: none runs, and each says a display is
# needed; none is told that a running program did not answer.
for round in 1 2 3 4; do
    pids=()
    for n in 1 2 3; do
        "${no_display[@]}" "$jobs/GOOD.SCR" > "$work/together-$round-$n.out" \
            2> "$work/together-$round-$n.err" &
        pids+=($!)
    done
    for n in 1 2 3; do
        status=0
        wait "${pids[$((n - 1))]}" || status=$?
        err=$work/together-$round-$n.err
        [ "$status" = 2 ] || fail "together $round/$n: exit status $status"
        matches "^qel: a display is needed" "$err" || fail "together $round/$n: not told why"
        matches -i "did not answer" "$err" && fail "together $round/$n: told nobody answered"
    done
done
[ -z "$(leftovers)" ] || fail "left behind by starts without a display: $(leftovers)"

# 2b. What a start that cannot show its window was given is named, and the window system's own
# cause is said, without its advice to reinstall.
log_mark > /dev/null
declare -A given=([plugin]="QT_QPA_PLATFORM is nosuch" [option]="-platform nosuch was given"
                  [display]="-display :199 was given")
for how in plugin option display; do
    case $how in
    plugin) command=(env QT_QPA_PLATFORM=nosuch "$qel") ;;
    option) command=("$qel" -platform nosuch) ;;
    display) command=("${no_display[@]}" -display :199) ;;
    esac
    status=0
    timeout "$patience" "${command[@]}" "$jobs/GOOD.SCR" > "$work/$how.out" 2> "$work/$how.err" ||
        status=$?
    [ "$status" = 2 ] || fail "$how: exit status $status"
    matches -F "(${given[$how]}): " "$work/$how.err" || fail "$how: not named"
    if [ "$how" = display ]; then
        matches -F "could not connect to display :199" "$work/$how.err" || fail "$how: no cause"
    else
        matches -F 'Could not find the Qt platform plugin "nosuch"' "$work/$how.err" ||
            fail "$how: no cause"
    fi
    matches -i "reinstall" "$work/$how.err" && fail "$how: Qt's advice to reinstall"
done
grep -qF "> RunScript ($jobs/GOOD.SCR)" "$log" && fail "a start that could not show its window ran"

# 3. A script handed to a program whose start runs its own command line's script (held, its
# place taken, before its window): said not to have run, and why.
hold=$work/hold-first
QEL_TEST_HOLD_AT=before-window QEL_TEST_HOLD_FILE=$hold "$qel" "$jobs/GOOD.SCR" \
    > "$work/own.out" 2> "$work/own.err" &
app=$!
until_true "[ -e '$hold' ]" || fail "own script: never held"
cp "$jobs/GOOD.SCR" "$jobs/HANDED.SCR"
"$qel" "$jobs/HANDED.SCR" > "$work/handed.out" 2> "$work/handed.err" &
handed=$!
rm -f "$hold"
status=0
wait "$handed" || status=$?
[ "$status" = 2 ] || fail "handed script: exit status $status"
matches -F "qel: $jobs/HANDED.SCR: Script not run: the running program runs the script $jobs/GOOD.SCR" \
    "$work/handed.err" || fail "handed script: not said not to have run"
grep -qF "> RunScript ($jobs/HANDED.SCR)" "$log" && fail "handed script: it ran"
finish
[ "$status" = 0 ] || fail "own script: exit status $status"
[ -z "$(leftovers)" ] || fail "left behind by a script start: $(leftovers)"

# 4. Started with SIGINT ignored (a non-interactive shell's background job), the program keeps
# it ignored: the interrupt ends nothing, and the program still takes a later start's request.
(trap '' INT && exec "$qel") > "$work/ignoring.out" 2> "$work/ignoring.err" &
app=$!
until_true "window_up && [ -S '$XDG_RUNTIME_DIR/qel.socket' ]" || fail "ignoring INT: no window"
kill -INT "$app"
status=0
timeout "$patience" "$qel" "$jobs/GOOD.SCR" > "$work/after-int.out" 2> "$work/after-int.err" ||
    status=$?
[ "$status" = 0 ] || fail "ignoring INT: the script handed over after it: status $status"
kill -0 "$app" 2> /dev/null || fail "ignoring INT: the program ended on SIGINT"
kill -TERM "$app"
finish
[ -z "$(leftovers)" ] || fail "left behind after SIGTERM: $(leftovers)"

# 5. A signal early in a script start, at each moment a test can hold: nothing of its script
# runs, it ends as aborted (3), and nothing is left behind. With the main thread held for good
# once the start is over (as a long step would hold it), the bound ends it by force.
printf 'RUN ./MARK.SH\r\n' > "$jobs/MARK.SCR"
printf '#!/bin/sh\ntouch ran\n' > "$jobs/mark.sh"
chmod +x "$jobs/mark.sh"
for point in first-look window-system before-window; do
    rm -f "$jobs/ran"
    hold=$work/hold-$point
    QEL_TEST_HOLD_AT=$point QEL_TEST_HOLD_FILE=$hold "$qel" "$jobs/MARK.SCR" \
        > "$work/$point.out" 2> "$work/$point.err" &
    app=$!
    until_true "[ -e '$hold' ]" || fail "$point: never held"
    kill -TERM "$app"
    finish
    rm -f "$hold"
    [ "$status" = 3 ] || fail "$point: exit status $status"
    [ ! -e "$jobs/ran" ] || fail "$point: the script ran"
    [ -z "$(leftovers)" ] || fail "$point: left behind: $(leftovers)"
done
# The main thread held once the start is over: a window start, so the temporary folder, the
# lock and the socket are all there when the bound ends it.
QEL_TEST_HOLD_MAIN_THREAD=start "$qel" > "$work/held.out" 2> "$work/held.err" &
app=$!
until_true "grep -qF 'Main thread held for a test' '$log' 2>/dev/null" ||
    fail "main thread: never held"
until_true "[ -S '$XDG_RUNTIME_DIR/qel.socket' ] && [ -n \"\$(ls -A '$TMPDIR' | grep -E '^qel-')\" ]" ||
    fail "main thread held: no socket or temporary folder to leave"
sent=$(now_ms)
kill -TERM "$app"
finish
took=$(($(now_ms) - sent))
[ "$status" != 124 ] || fail "main thread held: not ended by the bound"
[ -z "$(leftovers)" ] || fail "main thread held: left behind: $(leftovers)"

# 6. A start without a display, held as it is about to reach its window system while a window
# start becomes the first; let go, it finds it has no display and starts itself again to hand
# its script over: a signal at that moment ends it as aborted (3), its script not run.
rm -f "$jobs/ran"
hold=$work/hold-restart
QEL_TEST_HOLD_AT=window-system,re-start QEL_TEST_HOLD_FILE=$hold "${no_display[@]}" \
    "$jobs/MARK.SCR" > "$work/restart.out" 2> "$work/restart.err" &
restarting=$!
until_true "[ -e '$hold' ]" || fail "re-start: never held"
start first
until_true "window_up && [ -S '$XDG_RUNTIME_DIR/qel.socket' ]" || fail "re-start: no first"
rm -f "$hold"
until_true "[ -e '$hold' ]" || fail "re-start: never held as it starts again"
kill -TERM "$restarting"
rm -f "$hold"
status=0
wait "$restarting" || status=$?
[ "$status" = 3 ] || fail "re-start: exit status $status: $(cat "$work/restart.err")"
[ ! -e "$jobs/ran" ] || fail "re-start: the script ran"

# 7. A cleaner of the runtime folder takes the first's lock file away, then its socket too: a
# start at once still hands over to the first, which makes both again; nothing of it is removed
# by another's end, and one program runs.
mark=$(wc -l < "$log")
rm -f "$XDG_RUNTIME_DIR/qel.lock"
status=0
timeout "$patience" "$qel" "$jobs/GOOD.SCR" > "$work/cleaned.out" 2> "$work/cleaned.err" ||
    status=$?
[ "$status" = 0 ] || fail "lock removed: exit status $status: $(cat "$work/cleaned.err")"
tail -n +$((mark + 1)) "$log" | matches -F "> RunScript ($jobs/GOOD.SCR)" ||
    fail "lock removed: the script did not run in the first"
rm -f "$XDG_RUNTIME_DIR/qel.lock" "$XDG_RUNTIME_DIR/qel.socket"
until_true "[ -e '$XDG_RUNTIME_DIR/qel.lock' ] && [ -S '$XDG_RUNTIME_DIR/qel.socket' ]" ||
    fail "cleaned: the first did not make its lock and socket again"
status=0
timeout "$patience" "$qel" "$jobs/GOOD.SCR" > "$work/cleaned2.out" 2> "$work/cleaned2.err" ||
    status=$?
[ "$status" = 0 ] || fail "cleaned: exit status $status: $(cat "$work/cleaned2.err")"
[ "$(pgrep -c -P $$ -x qel)" = 1 ] || fail "cleaned: $(pgrep -c -P $$ -x qel) programs run"
[ -e "$XDG_RUNTIME_DIR/qel.lock" ] && [ -S "$XDG_RUNTIME_DIR/qel.socket" ] ||
    fail "cleaned: the first's lock or socket went with another start"
kill -TERM "$app"
finish
[ -z "$(leftovers)" ] || fail "cleaned: left behind: $(leftovers)"

# 8. A plain start that waits on the first, which is killed (-9) as it reads the request: the
# later start comes up in its place, never ends without a window or a word.
hold=$work/hold-serving
QEL_TEST_HOLD_AT=serving QEL_TEST_HOLD_FILE=$hold "$qel" > "$work/killed.out" 2> "$work/killed.err" &
app=$!
until_true "window_up && [ -S '$XDG_RUNTIME_DIR/qel.socket' ]" || fail "killed first: no window"
"$qel" > "$work/plain.out" 2> "$work/plain.err" &
plain=$!
until_true "[ -e '$hold' ]" || fail "killed first: the request never came"
kill -KILL "$app"
wait "$app" 2> /dev/null || true
rm -f "$hold"
app=$plain
until_true "window_up && [ -S '$XDG_RUNTIME_DIR/qel.socket' ] || ! kill -0 $plain 2> /dev/null" || true
kill -0 "$plain" 2> /dev/null ||
    fail "killed first: the later start ended without coming up: $(cat "$work/plain.err")"
kill -TERM "$app"
finish
[ "$status" = 0 ] || fail "killed first: the later start ended with status $status"

# 9. A runtime folder where the lock file cannot be made (a folder bears its name): the start
# says so, and runs.
mkdir "$XDG_RUNTIME_DIR/qel.lock"
start nolock
until_true "window_up" || fail "no lock: no window"
matches -F "cannot tell whether another Qel runs" "$work/nolock.err" ||
    fail "no lock: not said: $(cat "$work/nolock.err")"
kill -TERM "$app"
finish
rmdir "$XDG_RUNTIME_DIR/qel.lock"
echo "starts that race take the place only when they can be the first; the held start ended ${took} ms after SIGTERM"

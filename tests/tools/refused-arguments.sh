#!/usr/bin/env bash
# A command line that qel cannot take (an option it does not know, an empty name, a second file
# or script) is refused as it starts, whatever else comes with it (--help and --version
# included): status 2, the argument named on standard error, and nothing started - no window,
# no lock or socket of a running program, no settings, event log or temporary folder. Qt's own
# options are Qt's and are not refused. Each command line is tried with no display at all and
# with an offscreen one; every folder is the test's own, so that a qel that went further
# reaches no Qel the user runs.
# Usage: refused-arguments.sh QEL
set -u
qel=$1
source "$(dirname "$0")/../../tools/private-session.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# arguments (separated by ';', <empty> for an empty one) | the first line qel must write on
# standard error
cases=(
    "--verison|qel: unknown option --verison"
    "-x|qel: unknown option -x"
    "JOB.SCR;--verbose|qel: unknown option --verbose"
    "A.SCR;B.SCR|qel: one argument too many: B.SCR"
    "image.hex;B.SCR|qel: one argument too many: B.SCR"
    "one.hex;two.hex;three.hex|qel: one argument too many: two.hex"
    "-platform;offscreen;--verison|qel: unknown option --verison"
    "--verison;--help|qel: unknown option --verison"
    "--version;--verison|qel: unknown option --verison"
    "--help;A.SCR;B.SCR|qel: one argument too many: B.SCR"
    "<empty>|qel: an empty argument names no file"
    "--;image.hex;-x|qel: one argument too many: -x"
)
for entry in "${cases[@]}" "${cases[@]/#/offscreen:}"; do
    display=()
    if [ "${entry#offscreen:}" != "$entry" ]; then
        entry=${entry#offscreen:}
        display=(QT_QPA_PLATFORM=offscreen)
    fi
    IFS=';' read -ra args <<< "${entry%%|*}"
    args=("${args[@]/#<empty>/}")
    want=${entry#*|}
    run=$work/run
    rm -rf "$run"
    mkdir -p "$run/home"
    private_folders "$run"
    # The files named exist, so that only the command line's form can be refused.
    printf 'RUN TRUE\r\n' > "$run/A.SCR"
    cp "$run/A.SCR" "$run/B.SCR"
    cp "$run/A.SCR" "$run/JOB.SCR"
    printf ':00000001FF\r\n' > "$run/image.hex"
    (cd "$run" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u QEL_USB_EMULATOR \
        -u QEL_PARPORT_EMULATOR HOME="$run/home" "${display[@]}" \
        timeout 60 "$qel" "${args[@]}" > "$run/out" 2> "$run/err")
    code=$?
    first=$(head -n 1 "$run/err")
    left=$(cd "$run" && find config state runtime tmp home -mindepth 1 | tr '\n' ' ')
    if [ "$code" != 2 ] || [ "$first" != "$want" ] || [ -s "$run/out" ] || [ -n "$left" ] ||
        ! grep -q '^usage: qel ' "$run/err"; then
        echo "qel ${args[*]} (${display[*]:-no display}): status $code (want 2), standard error: $(head -c 300 "$run/err")"
        echo "  wanted first: $want; standard output: $(head -c 200 "$run/out"); left: $left"
        status=1
    fi
done
exit $status

#!/usr/bin/env bash
# --help and --version of each program: the answer on standard output, status 0, nothing on
# standard error, and no display, settings folder or emulator socket needed for it. The
# settings folder is one that cannot be made; the state, runtime and temporary folders are the
# test's own, so that a qel that went further would reach no Qel the user runs.
# Usage: info-options.sh QEL QELCONV QEL_EMULATOR
set -u
status=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/state" "$work/runtime" "$work/tmp"
errfile=$work/err
for program in "$@"; do
    name=$(basename "$program")
    for option in --help --version; do
        out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u QEL_USB_EMULATOR \
              -u QEL_PARPORT_EMULATOR QEL_CONFIG_DIR=/nonexistent/config \
              QEL_STATE_DIR="$work/state" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" \
              "$program" "$option" 2> "$errfile")
        code=$?
        err=$(cat "$errfile")
        case $option in
            --help) want="usage: $name " ;;
            --version) want="$name V" ;;
        esac
        if [ $code -ne 0 ] || [ "${out#"$want"}" = "$out" ] || [ -n "$err" ]; then
            echo "$name $option: status $code, output: ${out:0:200}, errors: ${err:0:200}"
            status=1
        fi
    done
done
exit $status

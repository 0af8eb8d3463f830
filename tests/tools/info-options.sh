#!/usr/bin/env bash
# --help and --version of each program: the answer on standard output, status 0, nothing on
# standard error, and no display, settings folder or emulator socket needed for it.
# Usage: info-options.sh QEL QELCONV QEL_EMULATOR
set -u
status=0
errfile=$(mktemp)
for program in "$@"; do
    name=$(basename "$program")
    for option in --help --version; do
        out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u QEL_USB_EMULATOR \
              -u QEL_PARPORT_EMULATOR QEL_CONFIG_DIR=/nonexistent/config \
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
rm -f "$errfile"
exit $status

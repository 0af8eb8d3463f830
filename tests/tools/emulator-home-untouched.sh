#!/usr/bin/env bash
# The emulator run by hand, without the folders of a Qel it serves, dumps a device into the file
# named and writes nothing into the user's home: no settings, no lock, no state. Ended by TERM
# or INT, as a user ends it, it leaves nothing in the temporary folder either.
set -euo pipefail

emulator=$1
home=$(mktemp -d)
work=$(mktemp -d)
trap 'kill "${emu:-}" 2> /dev/null || true; rm -rf "$home" "$work"' EXIT
for signal in TERM INT; do
    tmp=$work/tmp-$signal
    mkdir "$tmp"
    # Random bytes after a zero byte: a start that no text format's records begin with, so that
    # the load takes them as a binary image whatever the rest holds.
    { printf '\0'; head -c 2047 /dev/urandom; } > "$work/in.bin"
    rm -f "$work/out.bin"
    env -u QEL_CONFIG_DIR -u QEL_STATE_DIR -u XDG_CONFIG_HOME -u XDG_STATE_HOME HOME="$home" \
        TMPDIR="$tmp" "$emulator" --socket "$work/usb.sock" --model Vireo --type 0x1016 \
        --load "0:$work/in.bin" --dump "0:$work/out.bin" < /dev/null > "$work/out" 2>&1 &
    emu=$!
    for _ in $(seq 600); do
        [ -S "$work/usb.sock" ] && break
        sleep 0.1
    done
    [ -S "$work/usb.sock" ] || { cat "$work/out"; echo "the emulator did not start"; exit 1; }
    kill -"$signal" "$emu"
    wait "$emu" || { cat "$work/out"; echo "the emulator ended with $? on $signal"; exit 1; }
    emu=
    cmp "$work/in.bin" <(head -c 2048 "$work/out.bin") ||
        { echo "the dump is not the device ($signal)"; exit 1; }
    left=$(find "$home" -mindepth 1)
    if [ -n "$left" ]; then
        echo "the emulator wrote into the home ($signal):"
        echo "$left"
        exit 1
    fi
    left=$(find "$tmp" -mindepth 1)
    if [ -n "$left" ]; then
        echo "the emulator ended by $signal left in the temporary folder:"
        echo "$left"
        exit 1
    fi
done
echo "the emulator dumped its device and left the home and the temporary folder as it found them"

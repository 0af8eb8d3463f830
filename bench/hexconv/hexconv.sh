#!/usr/bin/env bash
# Converts a 16 MiB image from Intel hex to S-records and back with qelconv, srec_cat and
# objcopy, checks that each round trip keeps every byte, and prints wall time, peak memory
# and qelconv's time relative to each peer.
#   hexconv.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
qelconv=$build/tools/qelconv/qelconv
peakrun=$build/bench/hexconv/peakrun
work=$build/bench-hexconv
rm -rf "$work"
mkdir -p "$work/config" "$work/state"
cd "$work"
export QEL_CONFIG_DIR=$work/config QEL_STATE_DIR=$work/state

size=$((16 * 1024 * 1024))
head -c "$size" /dev/urandom > image.bin
srec_cat image.bin -binary -o image.hex -intel -obs=16 > /dev/null

# run NAME CMD...: one timed step; appends "NAME seconds kib" to the results.
run() {
    local name=$1
    shift
    local figures
    if ! figures=$("$peakrun" "$@"); then
        echo "hexconv: $name failed" >&2
        exit 1
    fi
    echo "$name $figures" >> results.txt
}

# same FILE FORMAT: the file holds exactly the image.
same() {
    srec_cat "$1" "$2" -o check.bin -binary > /dev/null
    cmp -s check.bin image.bin || { echo "hexconv: $1 does not hold the image" >&2; exit 1; }
}

: > results.txt
run qelconv.to_srec "$qelconv" image.hex qel.s
run qelconv.to_ihex "$qelconv" qel.s qel.hex
run srec_cat.to_srec srec_cat image.hex -intel -o srec.s -motorola
run srec_cat.to_ihex srec_cat srec.s -motorola -o srec.hex -intel
run objcopy.to_srec objcopy -I ihex -O srec image.hex objcopy.s
run objcopy.to_ihex objcopy -I srec -O ihex objcopy.s objcopy.hex

same qel.s -motorola
same qel.hex -intel
same srec.hex -intel
same objcopy.hex -intel

echo "Intel hex -> S-records -> Intel hex, 16 MiB image ($(stat -c %s image.hex) bytes of hex)"
awk '
    { split($1, part, "."); tool = part[1]; t[tool] += $2; if ($3 > m[tool]) m[tool] = $3 }
    END {
        printf "%-10s %10s %14s\n", "tool", "seconds", "peak KiB"
        n = split("qelconv srec_cat objcopy", order, " ")
        for (i = 1; i <= n; i++) printf "%-10s %10.3f %14d\n", order[i], t[order[i]], m[order[i]]
        printf "qelconv time / srec_cat time: %.2f\n", t["qelconv"] / t["srec_cat"]
        printf "qelconv time / objcopy time:  %.2f\n", t["qelconv"] / t["objcopy"]
    }' results.txt

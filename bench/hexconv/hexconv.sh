#!/usr/bin/env bash
# Converts images of random bytes from Intel hex (32-byte records, extended linear address
# records) to S-records with qelconv, srec_cat and objcopy, each tool timed alone, and prints
# wall time and peak memory:
#   - 16, 64 and 256 MiB images, records in address order and shuffled;
#   - a sparse file: one record at 0 and one at 0xFFFFFF00;
#   - 16000 records of 16 bytes in descending order, each in its own 64 KiB page.
# Every qelconv output is checked byte for byte against its source with srec_cmp. objcopy is
# left out for files out of order: it takes minutes on them.
#   hexconv.sh BUILD_DIR [SIZES_MIB...]
set -euo pipefail

build=$(cd "$1" && pwd)
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(16 64 256)
qelconv=$build/tools/qelconv/qelconv
peakrun=$build/bench/hexconv/peakrun
work=$build/bench-hexconv
rm -rf "$work"
mkdir -p "$work/config" "$work/state" "$work/tmp"
cd "$work"
export QEL_CONFIG_DIR=$work/config QEL_STATE_DIR=$work/state TMPDIR=$work/tmp

# time_one CASE TOOL CMD...: one timed run; appends "CASE TOOL seconds kib" to the results.
time_one() {
    local case=$1 tool=$2
    shift 2
    local figures
    if ! figures=$("$peakrun" "$@" 2> run.log); then
        echo "hexconv: $tool failed on $case" >&2
        cat run.log >&2
        exit 1
    fi
    echo "$case $tool $figures" >> results.txt
}

# check OUT IN: qelconv's S-records hold what the Intel hex file holds.
check() {
    srec_cmp "$1" -motorola "$2" -intel > cmp.log 2>&1 ||
        { echo "hexconv: $1 differs from $2" >&2; cat cmp.log >&2; exit 1; }
}

# convert CASE FILE [objcopy]: the three tools on one file.
convert() {
    local case=$1 file=$2
    time_one "$case" qelconv "$qelconv" "$file" qel.s
    check qel.s "$file"
    rm -f qel.s
    time_one "$case" srec_cat srec_cat "$file" -intel -o srec.s -motorola
    rm -f srec.s
    if [ "${3:-}" = objcopy ]; then
        time_one "$case" objcopy objcopy -I ihex -O srec "$file" objcopy.s
        rm -f objcopy.s
    fi
}

# Each data record with the extended linear record in force, one unit a line, shuffled with
# the image itself as the source of randomness, so that a run is repeatable.
shuffle() {
    awk '{ sub(/\r$/, "") }
         substr($0, 8, 2) == "04" { base = $0; next }
         substr($0, 8, 2) == "00" { print base "|" $0 }' "$1" |
        shuf --random-source="$2" | tr '|' '\n'
    echo ":00000001FF"
}

: > results.txt
for mib in "${sizes[@]}"; do
    head -c $((mib * 1024 * 1024)) /dev/urandom > image.bin
    srec_cat image.bin -binary -o ordered.hex -intel -obs=32 -address-length=4
    shuffle ordered.hex image.bin > shuffled.hex
    rm -f image.bin
    convert "${mib}MiB-ordered" ordered.hex objcopy
    convert "${mib}MiB-shuffled" shuffled.hex
    rm -f ordered.hex shuffled.hex
done

printf ':0400000001020304F2\n:02000004FFFFFC\n:04FF000001020304F3\n:00000001FF\n' > sparse.hex
convert sparse sparse.hex objcopy

# 16000 records of 16 bytes, from the highest page down, each with its linear record.
awk 'BEGIN {
    for (n = 15999; n >= 0; n--) {
        printf ":02000004%04X%02X\n", n, (256 - (2 + 4 + int(n / 256) + n % 256) % 256) % 256
        line = ":10000000"; sum = 16
        for (i = 0; i < 16; i++) { b = (n * 7 + i * 13) % 256; line = line sprintf("%02X", b); sum += b }
        printf "%s%02X\n", line, (256 - sum % 256) % 256
    }
    print ":00000001FF"
}' > descending.hex
convert descending descending.hex

awk '
    { key = $1; tools[$2] = 1; t[key, $2] = $3; m[key, $2] = $4; if (!(key in seen)) { seen[key] = 1; order[++n] = key } }
    END {
        printf "Intel hex to S-records: wall seconds, peak KiB\n"
        printf "%-18s %18s %18s %18s %10s %10s\n", "file", "qelconv", "srec_cat", "objcopy", "q/srec", "q/objcopy"
        for (i = 1; i <= n; i++) {
            k = order[i]
            line = sprintf("%-18s", k)
            for (j = 1; j <= 3; j++) {
                tool = j == 1 ? "qelconv" : j == 2 ? "srec_cat" : "objcopy"
                if ((k, tool) in t) line = line sprintf(" %8.3f s %6d K", t[k, tool], m[k, tool])
                else line = line sprintf(" %18s", "-")
            }
            line = line sprintf(" %10.2f", t[k, "qelconv"] / t[k, "srec_cat"])
            if ((k, "objcopy") in t) line = line sprintf(" %10.2f", t[k, "qelconv"] / t[k, "objcopy"])
            else line = line sprintf(" %10s", "-")
            print line
        }
        for (i = 1; i <= n; i++) {
            k = order[i]
            if (k ~ /-ordered$/) {
                s = k; sub(/-ordered$/, "-shuffled", s)
                if ((s, "qelconv") in t)
                    printf "%s: shuffled / ordered time %.2f\n", substr(k, 1, length(k) - 8), t[s, "qelconv"] / t[k, "qelconv"]
            }
        }
    }' results.txt

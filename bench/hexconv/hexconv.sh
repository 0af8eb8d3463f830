#!/usr/bin/env bash
# Converts images of random bytes from Intel hex (32-byte records, extended linear address
# records) to S-records with qelconv, srec_cat and objcopy, each tool timed alone, and prints
# wall time and peak memory:
#   - 16, 64 and 256 MiB images, records in address order and shuffled;
#   - a sparse file: one record at 0 and one at 0xFFFFFF00;
#   - 16000 records of 16 bytes in descending order, each in its own 64 KiB page.
# Every qelconv output is checked byte for byte against its source with srec_cmp. objcopy is
# left out for files out of order: it takes minutes on them.
#
# Each run starts after a sync, so that no tool pays for the dirty pages of the one before it;
# each tool runs HEXCONV_RUNS times (3 by default, once for images of 256 MiB and more) and the
# best wall time and the best processor time are kept. On a busy machine the processor time
# (user and system) is the steadier figure: the wall time also counts the waits for others.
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

runs=${HEXCONV_RUNS:-3}

# time_one CASE TOOL CMD...: the tool's best of $runs runs; appends "CASE TOOL seconds kib
# cpu-seconds" to the results (best wall, highest peak, best processor time).
time_one() {
    local case=$1 tool=$2
    shift 2
    local figures best=""
    for ((run = 0; run < runs; run++)); do
        # Every run writes a new file: replacing one would cost the save a backup.
        rm -f qel.s qel.BAK srec.s objcopy.s
        sync
        if ! figures=$("$peakrun" "$@" 2> run.log); then
            echo "hexconv: $tool failed on $case" >&2
            cat run.log >&2
            exit 1
        fi
        best=$(echo "$best $figures" | awk '{ if (NF == 3) print $1, $2, $3;
            else print ($4 < $1 ? $4 : $1), ($5 > $2 ? $5 : $2), ($6 < $3 ? $6 : $3) }')
    done
    echo "$case $tool $best" >> results.txt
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
all_runs=$runs
for mib in "${sizes[@]}"; do
    runs=${HEXCONV_RUNS:-$((mib >= 256 ? 1 : 3))}
    head -c $((mib * 1024 * 1024)) /dev/urandom > image.bin
    srec_cat image.bin -binary -o ordered.hex -intel -obs=32 -address-length=4
    shuffle ordered.hex image.bin > shuffled.hex
    rm -f image.bin
    convert "${mib}MiB-ordered" ordered.hex objcopy
    convert "${mib}MiB-shuffled" shuffled.hex
    rm -f ordered.hex shuffled.hex
done
runs=$all_runs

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
    { key = $1; t[key, $2] = $3; m[key, $2] = $4; c[key, $2] = $5
      if (!(key in seen)) { seen[key] = 1; order[++n] = key } }
    function cell(k, tool) {
        if ((k, tool) in t) return sprintf(" %7.3f %7.3f %7d", t[k, tool], c[k, tool], m[k, tool])
        return sprintf(" %23s", "-")
    }
    function quotient(a, b) { return b > 0 ? sprintf(" %5.2f", a / b) : sprintf(" %5s", "-") }
    function ratio(k, tool) {
        if (!((k, tool) in t)) return sprintf(" %11s", "-")
        return quotient(t[k, "qelconv"], t[k, tool]) quotient(c[k, "qelconv"], c[k, tool])
    }
    END {
        printf "Intel hex to S-records: best wall seconds, best processor seconds, peak KiB\n"
        printf "%-16s %23s %23s %23s %11s %11s\n", "", "qelconv", "srec_cat", "objcopy",
            "q/srec_cat", "q/objcopy"
        printf "%-16s %23s %23s %23s %11s %11s\n", "file", "wall     cpu     KiB",
            "wall     cpu     KiB", "wall     cpu     KiB", "wall   cpu", "wall   cpu"
        for (i = 1; i <= n; i++) {
            k = order[i]
            printf "%-16s%s%s%s%s%s\n", k, cell(k, "qelconv"), cell(k, "srec_cat"),
                cell(k, "objcopy"), ratio(k, "srec_cat"), ratio(k, "objcopy")
        }
        for (i = 1; i <= n; i++) {
            k = order[i]
            if (k ~ /-ordered$/) {
                s = k; sub(/-ordered$/, "-shuffled", s)
                if ((s, "qelconv") in t)
                    printf "%s: qelconv shuffled / ordered: wall%s, cpu%s\n",
                        substr(k, 1, length(k) - 8), quotient(t[s, "qelconv"], t[k, "qelconv"]),
                        quotient(c[s, "qelconv"], c[k, "qelconv"])
            }
        }
    }' results.txt

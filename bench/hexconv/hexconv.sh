#!/usr/bin/env bash
# Converts images of random bytes from Intel hex (32-byte records, extended linear address
# records) to S-records with qelconv, srec_cat and objcopy, each tool timed alone, and prints
# wall time and peak memory:
#   - 16, 64 and 256 MiB images, records in address order and shuffled;
#   - a sparse file: one record at 0 and one at 0xFFFFFF00;
#   - 16000 records of 16 bytes in descending order, each in its own 64 KiB page.
# qelconv's first output of each file is checked byte for byte against its source with
# srec_cmp. objcopy is left out for files out of order: it takes minutes on them.
#
# The copy floor is what any conversion of the image in address order costs at the least
# (copyfloor): the input read through, a file of the size of qelconv's output written beside
# the output, synced and renamed over it, as qelconv's save does. It runs by turns with
# qelconv's runs on that file, and qelconv's time is also given as a multiple of it: the best
# of each, and the median of the quotients of the runs made by turns.
#
# Each run starts after a sync, so that no tool pays for the dirty pages of the one before it;
# each tool runs HEXCONV_RUNS times (by default qelconv fifteen times on images under 64 MiB
# and seven times on the others, its runs being short and those on small images the most
# swayed by the machine's other work, and the other tools three times, once for images of
# 256 MiB and more), and qelconv's runs on the two orders of an image go by turns, so that a
# change in the machine's state between runs weighs on both. The best wall time, the best
# processor time and the median processor time are shown. On a busy machine the processor time
# (user and system) is the steadier figure: the wall time also counts the waits for others.
# The quotient of shuffled to ordered is also given as the median of the quotients of the runs
# made by turns. The sweep at the end gives each size's processor time per MiB, with the user
# and system parts of qelconv's, and the time each MiB added since the size before cost: a
# cost linear in size adds the same at every step.
#   hexconv.sh BUILD_DIR [SIZES_MIB...]
set -euo pipefail

build=$(cd "$1" && pwd)
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(16 64 256)
qelconv=$build/tools/qelconv/qelconv
peakrun=$build/bench/hexconv/peakrun
copyfloor=$build/bench/hexconv/copyfloor
work=$build/bench-hexconv
rm -rf "$work"
# Settings, state, runtime and temporary folders of the run's own.
source "$(dirname "$0")/../../tools/private-session.sh"
private_folders "$work"
cd "$work"

runs=${HEXCONV_RUNS:-3}

# run_one CASE TOOL CMD...: one run after a sync; appends "CASE TOOL seconds kib cpu-seconds
# system-seconds" to runs.txt.
run_one() {
    local case=$1 tool=$2 figures
    shift 2
    # Every run writes a new file: replacing one would cost the save a backup.
    rm -f qel.s qel.BAK srec.s objcopy.s floor.s
    sync
    if ! figures=$("$peakrun" "$@" 2> run.log); then
        echo "hexconv: $tool failed on $case" >&2
        cat run.log >&2
        exit 1
    fi
    echo "$case $tool $figures" >> runs.txt
}

# time_one CASE TOOL CMD...: $runs runs of the tool.
time_one() {
    for ((run = 0; run < runs; run++)); do
        run_one "$@"
    done
}

# check OUT IN: qelconv's S-records hold what the Intel hex file holds.
check() {
    srec_cmp "$1" -motorola "$2" -intel > cmp.log 2>&1 ||
        { echo "hexconv: $1 differs from $2" >&2; cat cmp.log >&2; exit 1; }
}

# others CASE FILE [objcopy]: srec_cat and objcopy on one file.
others() {
    local case=$1 file=$2
    time_one "$case" srec_cat srec_cat "$file" -intel -o srec.s -motorola
    rm -f srec.s
    if [ "${3:-}" = objcopy ]; then
        time_one "$case" objcopy objcopy -I ihex -O srec "$file" objcopy.s
        rm -f objcopy.s
    fi
}

# convert CASE FILE [objcopy]: the three tools on one file.
convert() {
    time_one "$1" qelconv "$qelconv" "$2" qel.s
    check qel.s "$2"
    rm -f qel.s
    others "$@"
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

: > runs.txt
all_runs=$runs
for mib in "${sizes[@]}"; do
    runs=${HEXCONV_RUNS:-$((mib >= 256 ? 1 : 3))}
    head -c $((mib * 1024 * 1024)) /dev/urandom > image.bin
    srec_cat image.bin -binary -o ordered.hex -intel -obs=32 -address-length=4
    shuffle ordered.hex image.bin > shuffled.hex
    rm -f image.bin
    # qelconv's two orders and the copy floor run by turns, so that all meet the machine in
    # the same state.
    for ((run = 0; run < ${HEXCONV_RUNS:-$((mib < 64 ? 15 : 7))}; run++)); do
        run_one "${mib}MiB-ordered" qelconv "$qelconv" ordered.hex qel.s
        if [ $run -eq 0 ]; then
            check qel.s ordered.hex
            output_bytes=$(stat -c %s qel.s)
        fi
        run_one "${mib}MiB-ordered" floor "$copyfloor" ordered.hex floor.s "$output_bytes"
        run_one "${mib}MiB-shuffled" qelconv "$qelconv" shuffled.hex qel.s
        [ $run -gt 0 ] || check qel.s shuffled.hex
    done
    rm -f qel.s floor.s
    others "${mib}MiB-ordered" ordered.hex objcopy
    others "${mib}MiB-shuffled" shuffled.hex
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
    { key = $1 SUBSEP $2; n[key]++; w[key, n[key]] = $3; m[key, n[key]] = $4; c[key, n[key]] = $5
      sys[key, n[key]] = $6
      if (!($1 in seen)) { seen[$1] = 1; order[++cases] = $1 } }
    # Sorts v[1..count] in place.
    function sort_values(v, count,    k, j, t) {
        for (k = 2; k <= count; k++)
            for (j = k; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    }
    function sorted_at(a, key, i,    k, v) {
        for (k = 1; k <= n[key]; k++) v[k] = a[key, k]
        sort_values(v, n[key])
        return v[i]
    }
    function best_wall(k, tool) { return sorted_at(w, k SUBSEP tool, 1) }
    function best_cpu(k, tool) { return sorted_at(c, k SUBSEP tool, 1) }
    function median_cpu(k, tool,    key) {
        key = k SUBSEP tool
        return sorted_at(c, key, int((n[key] + 1) / 2))
    }
    function peak(k, tool,    key, i, p) {
        key = k SUBSEP tool
        for (i = 1; i <= n[key]; i++) if (m[key, i] > p) p = m[key, i]
        return p
    }
    function has(k, tool) { return (k SUBSEP tool) in n }
    # The system time of the run with the best processor time.
    function best_sys(k, tool,    key, i, b) {
        key = k SUBSEP tool
        for (i = 1; i <= n[key]; i++) if (b == 0 || c[key, i] < c[key, b]) b = i
        return sys[key, b]
    }
    function split_ms(k, mib) {
        if (!has(k, "qelconv")) return sprintf(" %9s %9s %9s", "-", "-", "-")
        return sprintf(" %9.2f %9.2f %9.2f", 1000 * best_cpu(k, "qelconv") / mib,
            1000 * (best_cpu(k, "qelconv") - best_sys(k, "qelconv")) / mib,
            1000 * best_sys(k, "qelconv") / mib)
    }
    function cell(k, tool) {
        if (has(k, tool))
            return sprintf(" %7.3f %7.3f %7.3f %7d", best_wall(k, tool), best_cpu(k, tool),
                           median_cpu(k, tool), peak(k, tool))
        return sprintf(" %31s", "-")
    }
    function quotient(a, b) { return b > 0 ? sprintf(" %5.2f", a / b) : sprintf(" %5s", "-") }
    # The median of the quotients of the runs made by turns: the steadiest figure on a busy
    # machine, each quotient taken from two runs that met it in the same state. Of the
    # processor times (t "c") or the wall times (t "w"), of case a and tool ta over case b and
    # tool tb.
    function paired_median_of(t, a, ta, b, tb,    ka, kb, i, q, count, x, y) {
        ka = a SUBSEP ta; kb = b SUBSEP tb
        count = n[ka] < n[kb] ? n[ka] : n[kb]
        for (i = 1; i <= count; i++) {
            x = t == "w" ? w[ka, i] : c[ka, i]
            y = t == "w" ? w[kb, i] : c[kb, i]
            q[i] = y > 0 ? x / y : 0
        }
        sort_values(q, count)
        return q[int((count + 1) / 2)]
    }
    function paired_median(a, b) { return paired_median_of("c", a, "qelconv", b, "qelconv") }
    # Processor milliseconds per MiB added since the size before: the same at every step when
    # the cost is linear in size, growing with the size when it is not.
    function added_ms(k, tool, mib, before, before_mib) {
        if (before == "" || !has(k, tool) || !has(before, tool)) return sprintf(" %9s", "-")
        return sprintf(" %9.2f",
            1000 * (best_cpu(k, tool) - best_cpu(before, tool)) / (mib - before_mib))
    }
    function ratio(k, tool) {
        if (!has(k, tool)) return sprintf(" %11s", "-")
        return quotient(best_wall(k, "qelconv"), best_wall(k, tool)) \
               quotient(best_cpu(k, "qelconv"), best_cpu(k, tool))
    }
    END {
        printf "Intel hex to S-records: best wall seconds, best and median processor seconds, peak KiB\n"
        printf "%-16s %31s %31s %31s %11s %11s\n", "", "qelconv", "srec_cat", "objcopy",
            "q/srec_cat", "q/objcopy"
        printf "%-16s %31s %31s %31s %11s %11s\n", "file", "wall     cpu  median     KiB",
            "wall     cpu  median     KiB", "wall     cpu  median     KiB", "wall   cpu",
            "wall   cpu"
        for (i = 1; i <= cases; i++) {
            k = order[i]
            printf "%-16s%s%s%s%s%s\n", k, cell(k, "qelconv"), cell(k, "srec_cat"),
                cell(k, "objcopy"), ratio(k, "srec_cat"), ratio(k, "objcopy")
        }
        printf "\nqelconv shuffled / ordered (runs by turns), processor time:\n"
        for (i = 1; i <= cases; i++) {
            k = order[i]
            if (k !~ /-ordered$/) continue
            s = k; sub(/-ordered$/, "-shuffled", s)
            if (has(s, "qelconv"))
                printf "  %-8s best%s, median%s, median quotient of the turns %5.2f\n",
                    substr(k, 1, length(k) - 8),
                    quotient(best_cpu(s, "qelconv"), best_cpu(k, "qelconv")),
                    quotient(median_cpu(s, "qelconv"), median_cpu(k, "qelconv")),
                    paired_median(s, k)
        }
        printf "\nqelconv / copy floor (the input read, as many bytes as the output written beside\n"
        printf "it, synced and renamed), in address order: best wall and processor seconds of each,\n"
        printf "the quotient of the bests and the median quotient of the runs made by turns\n"
        printf "  %-8s %15s %15s   %11s %11s\n", "", "floor", "qelconv", "best", "turns"
        printf "  %-8s %15s %15s   %11s %11s\n", "image", "wall     cpu", "wall     cpu",
            "wall   cpu", "wall   cpu"
        for (i = 1; i <= cases; i++) {
            k = order[i]
            if (!has(k, "floor") || !has(k, "qelconv")) continue
            printf "  %-8s %7.3f %7.3f %7.3f %7.3f   %s%s  %5.2f %5.2f\n",
                substr(k, 1, length(k) - 8), best_wall(k, "floor"), best_cpu(k, "floor"),
                best_wall(k, "qelconv"), best_cpu(k, "qelconv"),
                quotient(best_wall(k, "qelconv"), best_wall(k, "floor")),
                quotient(best_cpu(k, "qelconv"), best_cpu(k, "floor")),
                paired_median_of("w", k, "qelconv", k, "floor"),
                paired_median_of("c", k, "qelconv", k, "floor")
        }
        printf "\nSweep: processor milliseconds per MiB of image in the best run, qelconv with its\n"
        printf "user and system parts, and objcopy; then the milliseconds per MiB added since the\n"
        printf "size before\n"
        printf "  %-8s %29s %29s %9s   %29s\n", "", "ordered", "shuffled", "objcopy",
            "per MiB added since last size"
        printf "  %-8s %29s %29s %9s   %29s\n", "image", "all      user    system",
            "all      user    system", "all", "ordered  shuffled   objcopy"
        before = ""
        for (i = 1; i <= cases; i++) {
            k = order[i]
            if (k !~ /MiB-ordered$/) continue
            mib = k; sub(/MiB-ordered$/, "", mib)
            s = mib "MiB-shuffled"
            printf "  %-8s%s%s %9s   %s%s%s\n", mib " MiB", split_ms(k, mib), split_ms(s, mib),
                has(k, "objcopy") ? sprintf("%9.2f", 1000 * best_cpu(k, "objcopy") / mib) : "-",
                added_ms(k, "qelconv", mib, before, before_mib),
                added_ms(s, "qelconv", mib, before_s, before_mib),
                added_ms(k, "objcopy", mib, before, before_mib)
            before = k; before_s = s; before_mib = mib
        }
    }' runs.txt

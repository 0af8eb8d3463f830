#!/usr/bin/env bash
# The wide sweep of loading against srecord: LOADSWEEP_FILES random layouts (default 2000) of up
# to LOADSWEEP_MIB MiB (default 4), then images of 256 MiB in each record order.
#   loadsweep.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$build/bench-loadsweep
rm -rf "$work"
# Settings, state, runtime and temporary folders of the run's own.
source "$(dirname "$0")/../../tools/private-session.sh"
private_folders "$work"
"$build/bench/loadsweep/loadsweep" "$build/tools/qelconv/qelconv" "$work" \
    "${LOADSWEEP_FILES:-2000}" "${LOADSWEEP_MIB:-4}" 256
rm -rf "$work"

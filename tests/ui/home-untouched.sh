#!/usr/bin/env bash
# A test keeps out of the user's home: the window suites that open Qt's file dialogs (which
# keep their history in the home's configuration) run under a home of their own here, and
# leave nothing in it.
set -euo pipefail

suites=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME HOME="$home" \
    QT_QPA_PLATFORM=offscreen "$suites" --gtest_filter='SaveFileDialog.*:DocumentWindowsTest.*' \
    > "$home.out" 2>&1 || { cat "$home.out"; rm -f "$home.out"; exit 1; }
rm -f "$home.out"
left=$(find "$home" -mindepth 1)
if [ -n "$left" ]; then
    echo "the tests wrote into the home they were given:"
    echo "$left"
    exit 1
fi
echo "the window tests left the home as they found it"

#!/bin/sh
# The desktop parts as cmake --install puts them: the desktop entry names the object-file
# types Qel opens, and the desktop's own tool, update-mime-database, builds from the installed
# package a database in which the files people program from have those types.
# Usage: desktop-entry.sh <build folder>
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "desktop-entry: $*" >&2; exit 1; }

cmake --install "$build" --component desktop --prefix "$prefix" > /dev/null
entry=$prefix/share/applications/qel.desktop
[ -f "$entry" ] || fail "no desktop entry installed"
[ -f "$prefix/share/mime/packages/qel.xml" ] || fail "no MIME package installed"
types=$(sed -n 's/^MimeType=//p' "$entry")
for type in text/x-ihex text/x-srecord application/x-jedec application/octet-stream; do
    case ";$types" in *";$type;"*) ;; *) fail "MimeType= lacks $type: $types" ;; esac
done
grep -q '^Exec=qel %[fFuU]$' "$entry" || fail "Exec= does not take the file"

# The database the desktop reads, built by the real tool (the install ran it, or it runs now).
command -v update-mime-database > /dev/null || { echo "update-mime-database missing: skipped"; exit 77; }
update-mime-database "$prefix/share/mime"
globs=$prefix/share/mime/globs2
for pair in text/x-ihex:hex text/x-ihex:ihx text/x-srecord:s19 text/x-srecord:mot \
            application/x-jedec:jed; do
    type=${pair%%:*}
    extension=${pair#*:}
    grep -q ":$type:\*\.$extension\$" "$globs" || fail "*.$extension is not $type"
done
# Every type the entry names is one a desktop knows: ours, or the shared database's.
for type in $(echo "$types" | tr ';' ' '); do
    [ -f "$prefix/share/mime/$type.xml" ] || [ -f "/usr/share/mime/$type.xml" ] ||
        fail "$type is defined nowhere"
done
echo "desktop entry and MIME types: ok"

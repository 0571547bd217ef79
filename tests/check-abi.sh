#!/usr/bin/env bash
# Compares the built shared library's binary interface with the committed
# baseline: a function, type or field removed or changed fails; one added
# passes, with a note to record it in the baseline on purpose.
#
#   check-abi.sh LIBRARY HEADERS_DIR BASELINE            compare
#   check-abi.sh LIBRARY HEADERS_DIR BASELINE --update   write the baseline
#
# The baseline is the x86_64 build's, made by Debian's abigail-tools.
set -euo pipefail
library=$1
headers=$2
baseline=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Locations and paths left out, so that the baseline does not depend on
# where the tree was checked out.
abidw --exported-interfaces-only --headers-dir "$headers" --drop-private-types --no-corpus-path --no-comp-dir-path \
    --no-show-locs --drop-undefined-syms "$library" >"$work/current.abi"

if [ "${4:-}" = --update ]; then
    cp "$work/current.abi" "$baseline"
    echo "check-abi: baseline written to $baseline"
    exit 0
fi

# A struct that the caller sizes (struct_size, or a result_size) may grow
# at its end: a caller's older struct is read as far as it reaches.
# abidiff reports that as a change; it passes when every line of the
# report is part of such a growth, each new field at or past the old size.
only_appended() {
    awk '
        /type size changed from [0-9]+ to [0-9]+/ {
            match($0, /from [0-9]+/); old = substr($0, RSTART + 5, RLENGTH - 5) + 0; next }
        /[0-9]+ data member insertions?:$/ { next }
        /^ *\x27[^\x27]*\x27, at offset [0-9]+ \(in bits\)$/ {
            match($0, /at offset [0-9]+/); if (substr($0, RSTART + 10, RLENGTH - 10) + 0 < old) bad = 1; next }
        /^Functions changes summary: 0 Removed, [0-9]+ Changed/ { next }
        /^Variables changes summary: 0 Removed, 0 Changed/ { next }
        /functions? with some indirect sub-type changes?:$/ { next }
        /has some indirect sub-type changes:$/ { next }
        /of type .* has sub-type changes:$/ { next }
        /in pointed to type .*:$/ { next }
        /in unqualified underlying type .*:$/ { next }
        /underlying type \x27struct varnolt_(reading|generation|region|line|record|column_options)\x27 changed:$/ { next }
        /^ *$/ { next }
        { bad = 1 }
        END { exit bad }
    ' "$1"
}

status=0
abidiff --no-added-syms "$baseline" "$work/current.abi" >"$work/diff" || status=$?
if [ "$status" -eq 4 ] && only_appended "$work/diff"; then
    echo "check-abi: fields appended to a sized struct:"
    cat "$work/diff"
    status=0
fi
if [ "$status" -ne 0 ]; then
    cat "$work/diff" >&2
    echo "check-abi: the library's interface changed against $baseline (abidiff status $status)" >&2
    exit 1
fi
abidiff "$baseline" "$work/current.abi" >"$work/added" || {
    cat "$work/added"
    echo "check-abi: something was added; record it with: $0 $* --update"
}
echo "check-abi: nothing exported was removed or changed"

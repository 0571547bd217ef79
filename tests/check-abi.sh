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

# Fields appended to a struct that carries struct_size are additions.
suppressions=(--suppressions "$(dirname "$baseline")/appended-fields.suppr")

status=0
abidiff --no-added-syms "${suppressions[@]}" "$baseline" "$work/current.abi" >"$work/diff" || status=$?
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

#!/usr/bin/env bash
# Runs the release script's Debian part from a build folder into a
# temporary folder, then checks that SHA256SUMS names exactly the files
# there and that every sum agrees.
#
#   check-release.sh BUILD_DIR
set -euo pipefail
build=$1
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "check-release: $*" >&2
    exit 1
}

"$root/scripts/release" --from "$build" --out "$work/dist" debian >"$work/release.log" 2>&1 ||
    { cat "$work/release.log" >&2; fail "the release script failed"; }
cd "$work/dist"
[ -f SHA256SUMS ] || fail "no SHA256SUMS"
listed=$(sed 's/^[0-9a-f]\{64\}  //' SHA256SUMS | LC_ALL=C sort)
present=$(find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort)
[ -n "$present" ] || fail "the release made no file"
[ "$listed" = "$present" ] || fail "SHA256SUMS lists '$listed' but the folder holds '$present'"
sha256sum --quiet -c SHA256SUMS || fail "a sum does not agree"
ls *.deb >/dev/null 2>&1 || fail "no Debian package among: $present"

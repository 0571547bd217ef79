#!/usr/bin/env bash
# Compile the Windows resource script with the MinGW resource compiler so a
# broken varnolt.rc (or a missing icon next to it) is caught on Linux too,
# long before a Windows build trips over it. The version comes in as the
# build passes it, and must come out as the block's text.
#
#   check-windows-resource.sh MAJOR MINOR
set -euo pipefail
major=$1
minor=$2

windres=i686-w64-mingw32-windres
resources="$(cd "$(dirname "${BASH_SOURCE[0]}")/../ui/resources" && pwd)"

if ! command -v "$windres" >/dev/null 2>&1; then
    echo "check-windows-resource: $windres not found; install the Debian package binutils-mingw-w64-i686" >&2
    exit 1
fi

out="$(mktemp --suffix=.o)"
trap 'rm -f "$out"' EXIT

if ! "$windres" --preprocessor=cpp --preprocessor-arg=-xc \
        -DVARNOLT_VERSION_MAJOR="$major" -DVARNOLT_VERSION_MINOR="$minor" \
        -i "$resources/varnolt.rc" -o "$out"; then
    echo "check-windows-resource: $windres failed on $resources/varnolt.rc" >&2
    exit 1
fi
# The version text is UTF-16 in the resource.
text=$(printf '%s' "$major.$minor.0.0" | iconv -f ASCII -t UTF-16LE | od -An -tx1 | tr -d ' \n')
if ! od -An -tx1 "$out" | tr -d ' \n' | grep -q "$text"; then
    echo "check-windows-resource: no version text $major.$minor.0.0 in the compiled resource" >&2
    exit 1
fi
echo "check-windows-resource: varnolt.rc compiles, version $major.$minor.0.0"

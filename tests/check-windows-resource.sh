#!/usr/bin/env bash
# Compile the Windows resource script with the MinGW resource compiler so a
# broken varnolt.rc (or a missing icon next to it) is caught on Linux too,
# long before a Windows build trips over it.
set -euo pipefail

windres=i686-w64-mingw32-windres
resources="$(cd "$(dirname "${BASH_SOURCE[0]}")/../ui/resources" && pwd)"

if ! command -v "$windres" >/dev/null 2>&1; then
    echo "check-windows-resource: $windres not found; install the Debian package binutils-mingw-w64-i686" >&2
    exit 1
fi

out="$(mktemp --suffix=.o)"
trap 'rm -f "$out"' EXIT

if ! "$windres" --preprocessor=cpp --preprocessor-arg=-xc \
        -i "$resources/varnolt.rc" -o "$out"; then
    echo "check-windows-resource: $windres failed on $resources/varnolt.rc" >&2
    exit 1
fi
echo "check-windows-resource: varnolt.rc compiles"

#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that the program, its
# desktop entry and its icons land where a Linux desktop looks for them.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/varnolt \
            share/applications/varnolt.desktop \
            share/icons/hicolor/32x32/apps/varnolt.png \
            share/icons/hicolor/16x16/apps/varnolt.png; do
    [ -e "$prefix/$file" ] || { echo "missing after install: $file" >&2; exit 1; }
done
[ -x "$prefix/bin/varnolt" ] || { echo "bin/varnolt is not executable" >&2; exit 1; }

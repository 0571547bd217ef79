#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that the programs,
# their manual pages, the bash completion, the desktop entry and the icons
# land where a Linux desktop looks for them.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() {
    echo "$*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null
for program in varnolt varnolt-cli; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing or not executable"
done
for file in share/man/man1/varnolt.1.gz \
            share/man/man1/varnolt-cli.1.gz \
            share/bash-completion/completions/varnolt-cli \
            share/applications/varnolt.desktop \
            share/doc/varnolt/copyright; do
    [ -f "$prefix/$file" ] || fail "missing after install: $file"
done
for size in 16 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/varnolt.png
    [ -f "$icon" ] || fail "missing after install: the $size-pixel icon"
    # A PNG's width and height are the two big-endian words at bytes 16 to 23.
    read -r width height < <(od -An -tu1 -j16 -N8 "$icon" |
        awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
    [ "$width" = "$size" ] && [ "$height" = "$size" ] ||
        fail "the icon in ${size}x${size} is $width x $height pixels"
done
desktop-file-validate "$prefix/share/applications/varnolt.desktop" ||
    fail "the desktop entry does not pass desktop-file-validate"
gzip -t "$prefix/share/man/man1/varnolt-cli.1.gz" || fail "the manual page is not a valid gzip file"
bash -n "$prefix/share/bash-completion/completions/varnolt-cli" ||
    fail "the bash completion is not valid bash"
"$prefix/bin/varnolt-cli" --version >/dev/null || fail "the installed varnolt-cli does not run"

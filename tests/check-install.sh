#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that everything lands
# where its system looks for it: on Linux the programs, their manual pages,
# the bash completion, the desktop entry and the icons; on Windows the two
# programs in bin, no Linux desktop files, and the licence texts that must
# travel with a statically linked Qt.
#
#   tests/check-install.sh BUILD-DIR [SYSTEM]    SYSTEM: Linux (default) or Windows
set -euo pipefail
build=$1
system=${2:-$(uname -s)} # the system the build is for
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() {
    echo "$*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null

if [ "$system" = Windows ]; then
    source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:[A-Z]*=//p' "$build/CMakeCache.txt")
    expected=(bin/varnolt.exe bin/varnolt-cli.exe
              licenses/Qt.txt licenses/Qt-LGPL-3.0.txt licenses/Qt-GPL-3.0.txt)
    [ ! -f "$source_dir/LICENSE" ] || expected+=(LICENSE.txt)
    for file in "${expected[@]}"; do
        [ -e "$prefix/$file" ] || fail "missing after install: $file"
    done
    for file in share/applications share/icons share/man; do
        [ ! -e "$prefix/$file" ] || fail "not for Windows, yet installed: $file"
    done
    echo "install layout for Windows: ${#expected[@]} files in place"
    exit 0
fi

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

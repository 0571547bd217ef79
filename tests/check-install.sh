#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that everything lands
# where its system looks for it: on Linux the program, its desktop entry and
# its icons; on Windows the two programs in bin, no Linux desktop files, and
# the licence texts that must travel with a statically linked Qt.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
system=${2:-$(uname -s)} # the system the build is for
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:[A-Z]*=//p' "$build/CMakeCache.txt")

if [ "$system" = Windows ]; then
    expected=(bin/varnolt.exe bin/varnolt-cli.exe
              licenses/Qt.txt licenses/Qt-LGPL-3.0.txt licenses/Qt-GPL-3.0.txt)
    [ ! -f "$source_dir/LICENSE" ] || expected+=(LICENSE.txt)
    unexpected=(share/applications share/icons)
else
    expected=(bin/varnolt
              share/applications/varnolt.desktop
              share/icons/hicolor/32x32/apps/varnolt.png
              share/icons/hicolor/16x16/apps/varnolt.png)
    unexpected=()
fi
for file in "${expected[@]}"; do
    [ -e "$prefix/$file" ] || { echo "missing after install: $file" >&2; exit 1; }
done
for file in "${unexpected[@]}"; do
    [ ! -e "$prefix/$file" ] || { echo "not for $system, yet installed: $file" >&2; exit 1; }
done
[ "$system" = Windows ] || [ -x "$prefix/bin/varnolt" ] || { echo "bin/varnolt is not executable" >&2; exit 1; }
echo "install layout for $system: ${#expected[@]} files in place"

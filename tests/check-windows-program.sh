#!/usr/bin/env bash
# Checks the cross-built varnolt.exe as a file, the way Windows will read it:
#
#   tests/check-windows-program.sh CHECK PROGRAM TRIPLE MAJOR MINOR
#
#   windowed      a windowed program: no console window opens beside it
#   self-contained  imports no DLL of the compiler's runtime or of Qt, so
#                 the one file runs on a bare Windows
#   version       the version block that Explorer shows under Details
#   icon          the icon Explorer shows for the file
#
# TRIPLE names the MinGW-w64 tools that read it (x86_64-w64-mingw32);
# MAJOR and MINOR are the version the build gave the program.
set -euo pipefail
check=$1
program=$2
triple=$3
major=$4
minor=$5

fail() {
    echo "$program: $*" >&2
    exit 1
}
[ -f "$program" ] || fail "no such file"

# The resources as resource-script text, as the resource compiler reads it.
resources() {
    "$triple-windres" -i "$program" -O rc
}

case "$check" in
windowed)
    subsystem=$("$triple-objdump" -p "$program" | awk '/^Subsystem/ { print $2 }')
    [ "$subsystem" = 00000002 ] || fail "subsystem $subsystem, not 00000002 (windows)"
    ;;
self-contained)
    imports=$("$triple-objdump" -p "$program" | sed -n 's/.*DLL Name: //p')
    echo "imports:" $imports
    foreign=$(grep -iE '^(libstdc|libgcc|libwinpthread|Qt6)' <<<"$imports" || true)
    [ -z "$foreign" ] || fail "needs DLLs that Windows does not have:" $foreign
    ;;
version)
    text=$(resources | tr -d '\r')
    problems=()
    for line in "FILEVERSION $major, $minor, 0, 0" "PRODUCTVERSION $major, $minor, 0, 0" 'BLOCK "040403B6"' \
                'VALUE "FileDescription", "Quillon"' "VALUE \"FileVersion\", \"$major.$minor.0.0\"" \
                "VALUE \"ProductVersion\", \"$major.$minor.0.0\"" 'VALUE "ProductName", "Varnolt"' \
                'VALUE "Translation", 0x404, 950'; do
        grep -qF -- "$line" <<<"$text" || problems+=("$line")
    done
    [ ${#problems[@]} -eq 0 ] || fail "version resource lacks: $(printf '[%s] ' "${problems[@]}")"
    ;;
icon)
    # Read whole: grep -q would stop the pipe early, and pipefail would
    # take the stopped writer for a missing icon.
    grep -qF 'RT_GROUP_ICON' <<<"$(resources)" || fail "no icon group"
    ;;
*)
    echo "usage: $0 windowed|self-contained|version|icon PROGRAM TRIPLE MAJOR MINOR" >&2
    exit 2
    ;;
esac
echo "$check: ok"

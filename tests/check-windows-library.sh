#!/usr/bin/env bash
# The library as a Windows developer gets it, from a cross build: varnolt.dll
# exports only the interface and needs no compiler runtime beside it;
# examples/c builds against the header and the import library and runs under
# Wine; and `cpack -G ZIP` makes the developers' zip with all of it inside.
#
#   check-windows-library.sh BUILD_DIR ARCH EMULATOR...     ARCH: i686 or x86_64
set -euo pipefail
build=$1
arch=$2
wine=("${@:3}")
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:[A-Z]*=//p' "$build/CMakeCache.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "$*" >&2
    exit 1
}

dll=$build/library/varnolt.dll
[ -f "$dll" ] || fail "no $dll"
exports=$("$arch-w64-mingw32-objdump" -p "$dll" | awk '/\[Ordinal\/Name Pointer\] Table/ { on = 1; next } on && NF == 0 { on = 0 } on { print $NF }')
others=$(grep -v '^varnolt_' <<<"$exports" || true)
[ -z "$others" ] || fail "varnolt.dll exports more than varnolt_*: $others"
[ -n "$exports" ] || fail "varnolt.dll exports nothing"
imports=$("$arch-w64-mingw32-objdump" -p "$dll" | sed -n 's/.*DLL Name: //p' | tr '\n' ' ')
! grep -qiE 'libstdc|libgcc|winpthread' <<<"$imports" || fail "varnolt.dll needs the compiler's runtime: $imports"

cp "$dll" "$work/"
"$arch-w64-mingw32-gcc-posix" -std=c99 -Wall -Wextra -Wno-missing-field-initializers -Werror \
    -I"$build/library/include" "$source_dir/examples/c/check.c" \
    "$build/library/libvarnolt.dll.a" -o "$work/check.exe" || fail "examples/c does not build for Windows"
said=$(cd "$work" && "${wine[@]}" "$work/check.exe" A123456789 a123456788 | tr -d '\r') || fail "examples/c does not run under Wine"
expected="A123456789 valid: 台北市, national_id
a123456788 invalid: wrong_check_digit
F103413005
F213473597
F109186712"
[ "$said" = "$expected" ] || fail "examples/c under Wine says: $said"

(cd "$build" && cpack -G ZIP -B "$work/zip" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack -G ZIP failed"; }
zip=$(find "$work/zip" -maxdepth 1 -name 'varnolt-library-*.zip' | head -1)
[ -n "$zip" ] || fail "cpack made no varnolt-library zip: $(ls "$work/zip")"
listing=$(unzip -Z1 "$zip")
for file in include/varnolt/varnolt.h include/varnolt/varnolt.hpp bin/varnolt.dll lib/libvarnolt.dll.a \
            lib/libvarnolt.a lib/cmake/Varnolt/VarnoltConfig.cmake lib/pkgconfig/varnolt.pc; do
    grep -qE "(^|/)$file\$" <<<"$listing" || fail "$(basename "$zip") lacks $file"
done
! grep -qE 'varnolt(-cli)?\.exe$' <<<"$listing" || fail "$(basename "$zip") holds a program"
echo "varnolt.dll exports $(wc -l <<<"$exports") varnolt_* functions; examples/c runs under Wine; $(basename "$zip") is complete"

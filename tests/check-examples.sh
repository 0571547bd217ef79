#!/usr/bin/env bash
# The examples as a user meets them: the library installed into a prefix of
# its own, then examples/c built with pkg-config and examples/cpp built with
# CMake's find_package, both outside the project's tree, and run.
#
#   check-examples.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() {
    echo "check-examples: $*" >&2
    exit 1
}

for component in library development; do
    cmake --install "$build" --prefix "$prefix" --component "$component" >/dev/null ||
        fail "cmake --install of the $component failed"
done
libdir=$(dirname "$(find "$prefix" -name 'libvarnolt.so.*' | head -1)")

# What both examples print for the same two numbers.
expected="A123456789 valid: 台北市, national_id
a123456788 invalid: wrong_check_digit
F103413005
F213473597
F109186712"

cp "$source_dir/examples/c/check.c" "$work/"
flags=$(PKG_CONFIG_PATH=$libdir/pkgconfig pkg-config --cflags --libs varnolt) ||
    fail "pkg-config does not find the installed varnolt.pc"
(cd "$work" && cc -std=c99 -Wall -Wextra -Wpedantic -Werror \
    check.c $flags -o check-c) || fail "examples/c does not build with: $flags"
said=$(LD_LIBRARY_PATH=$libdir "$work/check-c" A123456789 a123456788) || fail "examples/c does not run"
[ "$said" = "$expected" ] || fail "examples/c says:
$said"

cmake -S "$source_dir/examples/cpp" -B "$work/cpp" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    >"$work/cpp.log" 2>&1 || { cat "$work/cpp.log" >&2; fail "examples/cpp does not configure"; }
cmake --build "$work/cpp" >>"$work/cpp.log" 2>&1 || { cat "$work/cpp.log" >&2; fail "examples/cpp does not build"; }
said=$("$work/cpp/check" A123456789 a123456788) || fail "examples/cpp does not run"
[ "$said" = "$expected" ] || fail "examples/cpp says:
$said"
echo "check-examples: both examples build against the installed library and print what docs/library.md shows"

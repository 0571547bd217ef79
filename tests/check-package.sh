#!/usr/bin/env bash
# Builds the Debian package from a build tree with cpack, checks its control
# fields and its list of files, has lintian look for errors, then unpacks
# it into a temporary folder and runs the unpacked varnolt-cli. Nothing is
# installed on the system.
#
#   check-package.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "check-package: $*" >&2
    exit 1
}

architecture=$(dpkg --print-architecture)
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$work/out/varnolt_${version}-1_${architecture}.deb
[ -f "$deb" ] || fail "cpack made no $(basename "$deb"): $(ls "$work/out")"

expect_field() {
    local actual
    actual=$(dpkg-deb -f "$deb" "$1")
    [ "$actual" = "$2" ] || fail "control field $1 is '$actual', expected '$2'"
}
expect_field Package varnolt
expect_field Version "$version-1"
expect_field Architecture "$architecture"
expect_field Section utils
depends=$(dpkg-deb -f "$deb" Depends)
# The font by name; the rest as dpkg-shlibdeps found them.
for dependency in fonts-arphic-uming libqt6widgets6 libc6; do
    [[ ", $depends," == *", $dependency"[\ ,]* ]] ||
        fail "Depends lacks $dependency: $depends"
done

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$work/files"
sort >"$work/expected" <<'FILES'
./usr/bin/varnolt
./usr/bin/varnolt-cli
./usr/share/applications/varnolt.desktop
./usr/share/bash-completion/completions/varnolt-cli
./usr/share/doc/varnolt/changelog.Debian.gz
./usr/share/doc/varnolt/copyright
./usr/share/icons/hicolor/128x128/apps/varnolt.png
./usr/share/icons/hicolor/16x16/apps/varnolt.png
./usr/share/icons/hicolor/256x256/apps/varnolt.png
./usr/share/icons/hicolor/32x32/apps/varnolt.png
./usr/share/icons/hicolor/48x48/apps/varnolt.png
./usr/share/icons/hicolor/64x64/apps/varnolt.png
./usr/share/man/man1/varnolt-cli.1.gz
./usr/share/man/man1/varnolt.1.gz
FILES
diff -u "$work/expected" "$work/files" >&2 || fail "the package holds other files than expected (- expected, + found)"

# Errors fail; the warnings kept are explained in packaging/CMakeLists.txt.
lintian --fail-on error "$deb" >&2 || fail "lintian found errors"

dpkg-deb -x "$deb" "$work/root"
reported=$("$work/root/usr/bin/varnolt-cli" --version) || fail "the unpacked varnolt-cli does not run"
[ "$reported" = "varnolt-cli $version" ] || fail "the unpacked varnolt-cli says '$reported'"
desktop-file-validate "$work/root/usr/share/applications/varnolt.desktop" ||
    fail "the packaged desktop entry does not pass desktop-file-validate"
echo "check-package: $(basename "$deb") is sound"

#!/usr/bin/env bash
# Builds the Debian packages from a build tree with cpack, checks each one's
# control fields and list of files, has lintian look for errors, then
# unpacks them into a temporary folder, runs the unpacked varnolt-cli and
# builds a C program against the unpacked library. Nothing is installed on
# the system.
#
#   check-package.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
check_name=check-package
# shellcheck source=tests/package-checks.sh
source "$(dirname "$0")/package-checks.sh"

# The CMake package names its file of targets after the build type.
configuration=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" | tr '[:upper:]' '[:lower:]')
make_packages
expect_made varnolt varnolt-cli "libvarnolt$major" libvarnolt-dev

for package in varnolt varnolt-cli "libvarnolt$major" libvarnolt-dev; do
    expect_field "$package" Package "$package"
    expect_field "$package" Version "$version-1"
    expect_field "$package" Architecture "$architecture"
done
expect_field varnolt Section utils
expect_field varnolt-cli Section utils
expect_field "libvarnolt$major" Section libs
expect_field libvarnolt-dev Section libdevel
# The font by name; the rest as dpkg-shlibdeps found them.
expect_depends varnolt fonts-arphic-uming libqt6widgets6 libc6
# A server gets the companion without Qt.
expect_depends varnolt-cli libc6
expect_no_depends varnolt-cli libqt6widgets6
expect_no_depends varnolt-cli libqt6core6
expect_depends libvarnolt-dev "libvarnolt$major (= $version-1)"
# Programs built on the library find their dependency through its shlibs.
dpkg-deb --ctrl-tarfile "$(deb_of "libvarnolt$major")" | tar -x -C "$work" ./shlibs ||
    fail "libvarnolt$major has no shlibs file"
grep -qx "libvarnolt $major libvarnolt$major (>= $version-1)" "$work/shlibs" ||
    fail "libvarnolt$major's shlibs says: $(cat "$work/shlibs")"

expect_files varnolt <<'FILES'
./usr/bin/varnolt
./usr/share/applications/varnolt.desktop
./usr/share/doc/varnolt/changelog.Debian.gz
./usr/share/doc/varnolt/copyright
./usr/share/icons/hicolor/128x128/apps/varnolt.png
./usr/share/icons/hicolor/16x16/apps/varnolt.png
./usr/share/icons/hicolor/256x256/apps/varnolt.png
./usr/share/icons/hicolor/32x32/apps/varnolt.png
./usr/share/icons/hicolor/48x48/apps/varnolt.png
./usr/share/icons/hicolor/64x64/apps/varnolt.png
./usr/share/man/man1/varnolt.1.gz
FILES
expect_files varnolt-cli <<'FILES'
./usr/bin/varnolt-cli
./usr/share/bash-completion/completions/varnolt-cli
./usr/share/doc/varnolt-cli/changelog.Debian.gz
./usr/share/doc/varnolt-cli/copyright
./usr/share/man/man1/varnolt-cli.1.gz
FILES
expect_files "libvarnolt$major" <<FILES
./usr/lib/$multiarch/libvarnolt.so.$major
./usr/lib/$multiarch/libvarnolt.so.$version
./usr/share/doc/libvarnolt$major/changelog.Debian.gz
./usr/share/doc/libvarnolt$major/copyright
FILES
expect_files libvarnolt-dev <<FILES
./usr/include/varnolt/varnolt.h
./usr/include/varnolt/varnolt.hpp
./usr/lib/$multiarch/cmake/Varnolt/VarnoltConfig.cmake
./usr/lib/$multiarch/cmake/Varnolt/VarnoltConfigVersion.cmake
./usr/lib/$multiarch/cmake/Varnolt/VarnoltTargets-$configuration.cmake
./usr/lib/$multiarch/cmake/Varnolt/VarnoltTargets.cmake
./usr/lib/$multiarch/libvarnolt.a
./usr/lib/$multiarch/libvarnolt.so
./usr/lib/$multiarch/pkgconfig/varnolt.pc
./usr/share/doc/libvarnolt-dev/changelog.Debian.gz
./usr/share/doc/libvarnolt-dev/copyright
FILES

expect_no_lintian_errors varnolt varnolt-cli "libvarnolt$major" libvarnolt-dev
unpack varnolt varnolt-cli "libvarnolt$major" libvarnolt-dev
root=$work/root
reported=$("$root/usr/bin/varnolt-cli" --version) || fail "the unpacked varnolt-cli does not run"
[ "$reported" = "varnolt-cli $version" ] || fail "the unpacked varnolt-cli says '$reported'"
desktop-file-validate "$root/usr/share/applications/varnolt.desktop" ||
    fail "the packaged desktop entry does not pass desktop-file-validate"

# A C program built as the pkg-config file says, against the unpacked
# library; the file names /usr, so its paths are taken from there.
cat >"$work/use.c" <<'C'
#include <varnolt/varnolt.h>
#include <stdio.h>
int main(void) { printf("%d %s\n", varnolt_is_valid("A123456789", 10), varnolt_version()); return 0; }
C
flags=$(PKG_CONFIG_SYSROOT_DIR=$root PKG_CONFIG_LIBDIR=$root/usr/lib/$multiarch/pkgconfig pkg-config --cflags --libs varnolt) ||
    fail "pkg-config cannot read the packaged varnolt.pc"
cc -o "$work/use" "$work/use.c" $flags || fail "a C program does not build with: $flags"
said=$(LD_LIBRARY_PATH=$root/usr/lib/$multiarch "$work/use") || fail "the C program does not run"
[ "$said" = "1 $version" ] || fail "the C program says '$said'"
echo "check-package: the four packages are sound"

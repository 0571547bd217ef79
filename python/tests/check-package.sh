#!/usr/bin/env bash
# Builds python3-varnolt and libvarnolt1 from a build tree with cpack,
# checks the Python package's control fields, files and lintian, then
# unpacks both into a temporary folder and imports the package from there
# in Debian's python3. Nothing is installed on the system.
#
#   check-package.sh BUILD_DIR VERSION PYTHON
set -euo pipefail
build=$1
version=$2
python=$3
check_name="check-package (python)"
# shellcheck source=tests/package-checks.sh
source "$(dirname "$0")/../../tests/package-checks.sh"

make_packages library python
expect_made python3-varnolt
expect_field python3-varnolt Section python
expect_field python3-varnolt Version "$version-1"
expect_depends python3-varnolt "libvarnolt$major (>= $version-1)" "python3 (>= 3.9)" libc6

site=./usr/lib/python3/dist-packages/varnolt
expect_files python3-varnolt <<FILES
$site/__init__.py
$site/__main__.py
$site/_varnolt.abi3.so
$site/_varnolt.pyi
$site/py.typed
./usr/share/doc/python3-varnolt/changelog.Debian.gz
./usr/share/doc/python3-varnolt/copyright
FILES

expect_no_lintian_errors python3-varnolt
unpack python3-varnolt "libvarnolt$major"
said=$(cd "$work" && LD_LIBRARY_PATH=$work/root/usr/lib/$multiarch PYTHONPATH=$work/root/usr/lib/python3/dist-packages \
    "$python" -c 'import varnolt; print(varnolt.__version__, varnolt.is_valid("A123456789"), varnolt.__file__)') ||
    fail "the unpacked package does not import"
[ "$said" = "$version True $work/root/usr/lib/python3/dist-packages/varnolt/__init__.py" ] ||
    fail "the unpacked package says '$said'"
echo "check-package (python): python3-varnolt is sound"

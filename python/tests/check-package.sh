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
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "check-package (python): $*" >&2
    exit 1
}

architecture=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
major=${version%%.*}
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" -D "CPACK_COMPONENTS_ALL=library;python" \
    >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$work/out/python3-varnolt_${version}-1_${architecture}.deb
[ -f "$deb" ] || fail "cpack made no $(basename "$deb"): $(ls "$work/out")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Section)" = python ] || fail "Section is '$(field Section)'"
[ "$(field Version)" = "$version-1" ] || fail "Version is '$(field Version)'"
depends=$(field Depends)
for dependency in "libvarnolt$major (>= $version-1)" "python3 (>= 3.9)" libc6; do
    [[ ", $depends," == *", $dependency"[\ ,]* ]] || fail "Depends lacks $dependency: $depends"
done

site=./usr/lib/python3/dist-packages/varnolt
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$work/files"
sort >"$work/expected" <<FILES
$site/__init__.py
$site/__main__.py
$site/_varnolt.abi3.so
$site/_varnolt.pyi
$site/py.typed
./usr/share/doc/python3-varnolt/changelog.Debian.gz
./usr/share/doc/python3-varnolt/copyright
FILES
diff -u "$work/expected" "$work/files" >&2 || fail "the package holds other files than expected (- expected, + found)"

# Errors fail; the one warning kept is explained in packaging/CMakeLists.txt.
lintian --fail-on error "$deb" >&2 || fail "lintian found errors"

for package in "$deb" "$work/out/libvarnolt${major}_${version}-1_${architecture}.deb"; do
    dpkg-deb -x "$package" "$work/root"
done
said=$(cd "$work" && LD_LIBRARY_PATH=$work/root/usr/lib/$multiarch PYTHONPATH=$work/root/usr/lib/python3/dist-packages \
    "$python" -c 'import varnolt; print(varnolt.__version__, varnolt.is_valid("A123456789"), varnolt.__file__)') ||
    fail "the unpacked package does not import"
[ "$said" = "$version True $work/root/usr/lib/python3/dist-packages/varnolt/__init__.py" ] ||
    fail "the unpacked package says '$said'"
echo "check-package (python): python3-varnolt is sound"

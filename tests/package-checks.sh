# shellcheck shell=bash
# The script that sources this sets build, version and check_name, and uses
# what this sets.
# shellcheck disable=SC2034,SC2154
# What the checks of the Debian packages share, sourced by
# tests/check-package.sh and python/tests/check-package.sh once they have
# set build (the build tree), version and check_name (how a failure
# begins). Packages are made, examined and unpacked in a temporary folder,
# $work, removed on exit; nothing is installed on the system.

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
architecture=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
major=${version%%.*}

fail() {
    echo "$check_name: $*" >&2
    exit 1
}

deb_of() { # package
    echo "$work/out/${1}_${version}-1_${architecture}.deb"
}

make_packages() { # [component...]: cpack's packages, of every component when none is named
    local components=()
    [ $# -eq 0 ] || components=(-D "CPACK_COMPONENTS_ALL=$(IFS=';' && echo "$*")")
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" "${components[@]}" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log" >&2; fail "cpack failed"; }
}

expect_made() { # package...
    local package
    for package; do
        [ -f "$(deb_of "$package")" ] || fail "cpack made no $(basename "$(deb_of "$package")"): $(ls "$work/out")"
    done
}

expect_field() { # package field value
    local actual
    actual=$(dpkg-deb -f "$(deb_of "$1")" "$2")
    [ "$actual" = "$3" ] || fail "$1: control field $2 is '$actual', expected '$3'"
}

expect_depends() { # package dependency...
    local package=$1 depends dependency
    shift
    depends=$(dpkg-deb -f "$(deb_of "$package")" Depends)
    for dependency in "$@"; do
        [[ ", $depends," == *", $dependency"[\ ,]* ]] || fail "$package: Depends lacks $dependency: $depends"
    done
}

expect_no_depends() { # package dependency
    local depends
    depends=$(dpkg-deb -f "$(deb_of "$1")" Depends)
    [[ ", $depends," != *", $2"[\ ,]* ]] || fail "$1: depends on $2: $depends"
}

expect_files() { # package, then the expected list on standard input
    sort >"$work/expected"
    dpkg-deb -c "$(deb_of "$1")" | awk '$1 !~ /^d/ { print $6 }' | sort >"$work/files"
    diff -u "$work/expected" "$work/files" >&2 || fail "$1 holds other files than expected (- expected, + found)"
}

# Errors fail; the warnings kept are explained in packaging/CMakeLists.txt.
expect_no_lintian_errors() { # package...
    local package
    for package; do
        lintian --fail-on error "$(deb_of "$package")" >&2 || fail "lintian found errors in $package"
    done
}

unpack() { # package...: into $work/root
    local package
    for package; do
        dpkg-deb -x "$(deb_of "$package")" "$work/root"
    done
}

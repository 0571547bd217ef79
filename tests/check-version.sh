#!/usr/bin/env bash
# The version is written once, in project(VERSION); the build hands it to
# every program, resource script, header and package. A few texts keep it
# literally, because they are what a window shows or what the package's
# history says: this proves they carry the same version.
#
#   check-version.sh SOURCE_DIR VERSION
set -euo pipefail
source_dir=$1
version=$2
status=0

expect() { # file text
    if ! grep -qF -- "$2" "$source_dir/$1"; then
        echo "check-version: $1 does not say '$2'" >&2
        status=1
    fi
}
expect ui/Unit1.ui "<string>Quillon $version</string>"
expect ui/Unit3.ui "<string>About The Varnolt $version</string>"
expect ui/Unit3.ui "<string>版本:$version 98/11/17</string>"
# The newest entry of the package's history is this version's.
first=$(head -n 1 "$source_dir/packaging/changelog.Debian")
[[ $first == "varnolt ($version-"* ]] || { echo "check-version: changelog.Debian starts with '$first'" >&2; status=1; }
[ "$status" = 0 ] && echo "check-version: every literal version is $version"
exit "$status"

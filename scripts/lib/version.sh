# shellcheck shell=bash
# Sourced by the scripts that look for the version in what a build made (a
# window's title, an installer's name): they read it from the build, which
# has it from project(VERSION), and never spell it themselves.

build_version() { # build folder: prints the version it was configured with
    local version
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt" 2>/dev/null)
    [ -n "$version" ] || { echo "no version in $1/CMakeCache.txt: configure it first" >&2; return 1; }
    printf '%s\n' "$version"
}

# The same as a pattern for window(), its dots matched literally.
build_version_pattern() { # build folder
    local version
    version=$(build_version "$1") || return 1
    printf '%s\n' "${version//./\\.}"
}

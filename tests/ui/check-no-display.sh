#!/usr/bin/env bash
# Starts the program where no display can be opened: it must say so in one
# sentence with the command for a virtual screen, and nothing else, and end
# with status 1, not with Qt's abort. Asked for with QT_DEBUG_PLUGINS, Qt's
# own account of the platform plugin comes first.
set -uo pipefail
program=$1

# A display number that no X server here serves.
display=70
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done

start() {
    env -u WAYLAND_DISPLAY -u QT_DEBUG_PLUGINS QT_QPA_PLATFORM=xcb DISPLAY=":$display" "$@" "$program" 2>&1
}
expected="$program: no display could be opened; to run the program on a virtual screen, start it as xvfb-run -a $program"

fail() {
    echo "check-no-display: $1" >&2
    printf '%s\n' "$output" | sed 's/^/  | /' >&2
    exit 1
}
output=$(start)
status=$?
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
[ "$output" = "$expected" ] || fail "not the sentence alone: $expected"

output=$(start QT_DEBUG_PLUGINS=1)
status=$?
[ "$status" -eq 1 ] || fail "with QT_DEBUG_PLUGINS: exit status $status, not 1"
grep -q 'Could not load the Qt platform plugin "xcb"' <<<"$output" || fail "with QT_DEBUG_PLUGINS: Qt's account of the plugin is missing"
[ "$(tail -1 <<<"$output")" = "$expected" ] || fail "with QT_DEBUG_PLUGINS: the sentence does not come last"
grep -q "Reinstalling" <<<"$output" && fail "Qt's advice to reinstall is shown"
echo "check-no-display: status 1 and the sentence alone; Qt's account when asked for"

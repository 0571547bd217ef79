#!/usr/bin/env bash
# Starts the program where no display can be opened: it must say so in one
# sentence with the command for a virtual screen, and end with status 1,
# not with Qt's abort.
set -uo pipefail
program=$1

# A display number that no X server here serves.
display=70
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done

output=$(env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb DISPLAY=":$display" "$program" 2>&1)
status=$?
expected="$program: no display could be opened; to run the program on a virtual screen, start it as xvfb-run -a $program"

fail() {
    echo "check-no-display: $1" >&2
    printf '%s\n' "$output" | sed 's/^/  | /' >&2
    exit 1
}
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
grep -qxF -- "$expected" <<<"$output" || fail "the sentence is missing: $expected"
grep -q "Reinstalling" <<<"$output" && fail "Qt's advice to reinstall is still shown"
echo "check-no-display: status 1 and the sentence"

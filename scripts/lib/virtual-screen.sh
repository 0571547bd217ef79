# shellcheck shell=bash
# Sourced by the scripts that drive real windows: a virtual screen (Xvfb)
# with a window manager (openbox) on a free display, and what a user does
# there: wait for a window, press keys, close it, photograph it. Everything
# started here, and whatever a script adds to screen_pids, is stopped when
# the script ends.

screen_pids=()

start_virtual_screen() {
    local n=80
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    export DISPLAY=:$n
    unset WAYLAND_DISPLAY
    trap stop_virtual_screen EXIT
    Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    screen_pids+=($!)
    for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    openbox >/dev/null 2>&1 &
    screen_pids+=($!)
    sleep 1
}

# Last started, first stopped: no program sees its screen go away.
stop_virtual_screen() {
    local i
    for ((i = ${#screen_pids[@]} - 1; i >= 0; i--)); do
        if kill "${screen_pids[i]}" 2>/dev/null; then
            wait "${screen_pids[i]}" 2>/dev/null || true
        fi
    done
}

# Two minutes unless the caller knows better: under qemu a 32-bit program
# takes several to show its first window.
window() { # title pattern: waits for it, prints the window's id
    local tries=$((${WINDOW_WAIT_SECONDS:-120} * 5))
    for _ in $(seq 1 "$tries"); do
        xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 | grep . && return 0
        sleep 0.2
    done
    return 1
}

# Keys go to the window that has the focus, so the window is made active
# first; a pause after each key lets a slow program keep up.
keys() { # window-id key...
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
    xdotool key --delay 150 "${@:2}"
    sleep 0.5
}
# As a user would, and again when the press is lost: under qemu a window
# shows some time before its program reads its keys.
close_window() { # window-id
    local _
    for _ in 1 2 3 4 5; do
        xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
        xdotool key alt+F4
        for _ in $(seq 1 20); do
            xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || return 0
            sleep 1
        done
    done
    return 1
}

# A window with the frame the window manager put round it.
snap() { # window-id file
    local parent root_id
    sleep 1
    parent=$(xwininfo -children -id "$1" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    root_id=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
    [ -n "$parent" ] && [ "$parent" != "$root_id" ] || parent=$1
    import -silent -window "$parent" "$2"
}

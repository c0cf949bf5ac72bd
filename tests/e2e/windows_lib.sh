# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Shared by the windows' end-to-end tests, on top of lib.sh: finding a window by its exact title,
# its place and size, and clicking at a place inside the screen.
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# The visible window whose title is exactly $1, letter case included (xdotool's own search ignores
# case, and the message dialog's "rimok" must not be taken for the main window's "RIMOK").
window_titled() {
    local id
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# Prints "x y width height" of the visible window titled $1, waiting for it.
window_geometry() {
    local title=$1 id="" deadline=$((SECONDS + 10))
    until id=$(window_titled "$title"); do
        [ "$SECONDS" -lt "$deadline" ] || fail "no window titled '$title'"
        sleep 0.05
    done
    xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^  Width/ {w=$2} /^  Height/ {h=$2} END {print x, y, w, h}'
}

# Waits until no visible window is titled $1.
window_gone() {
    local deadline=$((SECONDS + 5))
    while window_titled "$1" >/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || fail "window '$1' is still shown"
        sleep 0.05
    done
}

expect_geometry() {
    local title=$1 expected=$2 actual
    actual=$(window_geometry "$title")
    [ "$actual" = "$expected" ] || fail "'$title' at '$actual', expected '$expected'"
    echo "ok: '$title' at $actual"
}

click() {
    xdotool mousemove "$1" "$2" click 1
}

# A window manager that frames the windows and hands out the focus; after start_xvfb.
start_openbox() {
    command -v openbox >/dev/null || fail "openbox is not installed (scripts/packages/test-app.txt)"
    # openbox sets _NET_SUPPORTING_WM_CHECK before it handles map requests, and a window mapped in
    # between is never managed nor shown; it runs the --startup command once it is up.
    start_program wm openbox --sm-disable --startup "touch $E2E_WORK/wm-ready"
    wait_for_output yes 5 sh -c "[ -e '$E2E_WORK/wm-ready' ] && echo yes" >/dev/null ||
        fail "openbox did not start"
}

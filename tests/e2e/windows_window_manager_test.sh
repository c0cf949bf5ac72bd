#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# With a window manager that frames the windows, each dialog's fixed screen place is that of the
# whole window, title bar included, at every opening.
# shellcheck source=tests/e2e/windows_lib.sh
. "$(dirname "$0")/windows_lib.sh"
e2e_begin
start_xvfb 1024x768x24
start_openbox
export RIMOK_INI="$E2E_WORK/RIMOK.INI"

rimok=""  # set by start_program
start_program rimok "$RIMOK_BUILD_DIR/rimok"
read -r main_x main_y _ _ < <(window_geometry RIMOK)

# "left top" of the frame of the window titled $1: its client area less the frame's left and top.
frame_origin() {
    local id left top x y
    id=$(window_titled "$1") || fail "no window titled '$1'"
    wait_for_output 1 5 sh -c "xprop -id $id _NET_FRAME_EXTENTS | grep -c ' = '" >/dev/null ||
        fail "'$1' has no frame"
    read -r left _ top _ < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    [ "$top" -gt 0 ] || fail "'$1' has no title bar"
    read -r x y _ _ < <(window_geometry "$1")
    echo "$((x - left)) $((y - top))"
}

for opening in 1 2; do
    click $((main_x + 52 + 38)) $((main_y + 250 + 11))
    sleep 0.3
    [ "$(frame_origin "RIMOKについて")" = "353 317" ] ||
        fail "about dialog, opening $opening: frame at $(frame_origin "RIMOKについて")"
    xdotool key Return
    window_gone "RIMOKについて"

    click $((main_x + 192 + 46)) $((main_y + 164 + 10))
    sleep 0.3
    [ "$(frame_origin "休日を追加設定する")" = "313 210" ] ||
        fail "holiday dialog, opening $opening: frame at $(frame_origin "休日を追加設定する")"
    read -r hx hy _ _ < <(window_geometry "休日を追加設定する")
    click $((hx + 384 + 30)) $((hy + 36 + 10))
    window_gone "休日を追加設定する"
done
pass

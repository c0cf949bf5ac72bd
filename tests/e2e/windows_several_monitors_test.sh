#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Three monitors, the primary not at 0,0, no window manager: the main window and the message box in
# the middle of the primary, the dialogs at their places counted from the primary's top-left corner,
# never where the desktop's 0,0 lies on no monitor.
# shellcheck source=tests/e2e/windows_lib.sh
. "$(dirname "$0")/windows_lib.sh"
. "$(dirname "$0")/monitors_lib.sh"
e2e_begin
command -v Xorg >/dev/null || fail "Xorg is not installed"
start_xorg_monitors 1920x1080+0+360 '2560x1440+1920+0*' 1280x1024+4480+416
export RIMOK_INI="$E2E_WORK/RIMOK.INI"
left=1920 width=2560 height=1440

rimok=""  # set by start_program
start_program rimok "$RIMOK_BUILD_DIR/rimok"
main_x=$((left + (width - 385) / 2))
main_y=$(((height - 303) / 2))
expect_geometry RIMOK "$main_x $main_y 385 303"

click $((main_x + 16 + 48 + 25)) $((main_y + 8 + 36 + 17))
read -r mx my mw mh < <(window_geometry rimok)
[ "$mx $my" = "$((left + (width - mw) / 2)) $(((height - mh) / 2))" ] ||
    fail "message dialog not in the middle of the primary: $mx $my, ${mw}x$mh"
xdotool key Return
window_gone rimok

click $((main_x + 192 + 46)) $((main_y + 164 + 10))
expect_geometry "休日を追加設定する" "$((left + 313)) 210 457 89"
click $((left + 313 + 384 + 30)) $((210 + 36 + 10))
window_gone "休日を追加設定する"

click $((main_x + 52 + 38)) $((main_y + 250 + 11))
expect_geometry "RIMOKについて" "$((left + 353)) 317 387 177"
xdotool key Return
window_gone "RIMOKについて"
# Opened again, at the same place.
click $((main_x + 24 + 14)) $((main_y + 248 + 13))
expect_geometry "RIMOKについて" "$((left + 353)) 317 387 177"
xdotool key Return
window_gone "RIMOKについて"
pass

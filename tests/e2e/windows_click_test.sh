#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The three windows under a real X server: clicks at the controls' places open the right windows, at
# their own screen places and client sizes, with their titles; the close button ends the program.
# With RIMOK_SCREENSHOT_DIR set, a screenshot of each window is saved there.
# shellcheck source=tests/e2e/windows_lib.sh
. "$(dirname "$0")/windows_lib.sh"
e2e_begin
start_xvfb 1024x768x24
export RIMOK_INI="$E2E_WORK/RIMOK.INI"

shot() {
    [ -n "${RIMOK_SCREENSHOT_DIR:-}" ] || return 0
    sleep 0.5
    import -window root -crop "$2" +repage "$RIMOK_SCREENSHOT_DIR/$1.png"
}

rimok=""  # set by start_program
start_program rimok "$RIMOK_BUILD_DIR/rimok"

# The main window, centred on the 1024 x 768 screen.
main_x=$(((1024 - 385) / 2))
main_y=$(((768 - 303) / 2))
expect_geometry RIMOK "$main_x $main_y 385 303"
shot main-window "385x303+$main_x+$main_y"

# The make button with no base picture chosen: the message dialog, centred; Enter closes it.
click $((main_x + 16 + 48 + 25)) $((main_y + 8 + 36 + 17))
read -r mx my mw mh < <(window_geometry rimok)
[ "$mx $my" = "$(((1024 - mw) / 2)) $(((768 - mh) / 2))" ] || fail "message dialog not centred: $mx $my, ${mw}x$mh"
echo "ok: message dialog centred at $mx $my, ${mw}x$mh"
shot message-dialog "${mw}x$mh+$mx+$my"
xdotool key Return
window_gone rimok

# The holiday button: the holiday dialog at its place; May shows its fixed holidays; CLOSE closes it.
click $((main_x + 192 + 46)) $((main_y + 164 + 10))
expect_geometry "休日を追加設定する" "313 210 457 89"
click $((313 + 12 + 36 * 4 + 18)) $((210 + 8 + 10))
shot holiday-dialog "457x89+313+210"
click $((313 + 384 + 30)) $((210 + 36 + 10))
window_gone "休日を追加設定する"

# The name label: the about dialog at its place; Enter presses its OK button.
click $((main_x + 52 + 38)) $((main_y + 250 + 11))
expect_geometry "RIMOKについて" "353 317 387 177"
shot about-dialog "387x177+353+317"
xdotool key Return
window_gone "RIMOKについて"

# The logo opens the same dialog.
click $((main_x + 24 + 14)) $((main_y + 248 + 13))
expect_geometry "RIMOKについて" "353 317 387 177"
xdotool key Return
window_gone "RIMOKについて"

# The close button ends the program, with exit code 0, and nothing is saved.
click $((main_x + 284 + 42)) $((main_y + 250 + 10))
wait_for_exit "$rimok" 5 || fail "the close button did not end the program"
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE"
[ ! -e "$RIMOK_INI" ] || fail "the settings file was written"
pass "windows_click_test"

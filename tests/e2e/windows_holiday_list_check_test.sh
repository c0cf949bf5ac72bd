#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The holiday dialog refuses an added list that would stop every make of its month, with the error the
# make would give, and keeps the old list: nothing invalid reaches the settings file from the window.
# A list that reads is stored and drawn. Under a real X server, on 15 January 2027.
# shellcheck source=tests/e2e/windows_lib.sh
. "$(dirname "$0")/windows_lib.sh"
e2e_begin
start_xvfb 1024x768x24
export RIMOK_INI="$E2E_WORK/RIMOK.INI"
mkdir -p "$E2E_WORK/pictures"
base="$E2E_WORK/pictures/SEA.BMP"
make_bmp "$base" 1024x768 '#204060'
write_settings "$RIMOK_INI" "$base" ""

dialog="休日を追加設定する"
start_program rimok at_date "2027-01-15 12:00:00" "$RIMOK_BUILD_DIR/rimok"
# The main window's place, whatever its height; the buttons used here lie in its first rows.
read -r main_x main_y _ _ < <(window_geometry RIMOK)
main=$(window_titled RIMOK)
click $((main_x + 192 + 46)) $((main_y + 164 + 10))
expect_geometry "$dialog" "313 210 457 89"
# January down; its added list is empty.
click $((313 + 12 + 18)) $((210 + 8 + 10))

# enter TEXT: typed into the empty edit field, then OK.
enter() {
    click $((313 + 200 + 40)) $((210 + 38 + 9))
    xdotool key ctrl+a BackSpace
    xdotool type --delay 20 "$1"
    click $((313 + 288 + 20)) $((210 + 36 + 10))
}

for list in "25," "25, 31" "7 x" "3  5"; do
    : >"$E2E_WORK/rimok.log"
    enter "$list"
    box=$(wait_for_error_box "$main" 5) || fail "'$list' was taken without an error box"
    # The piece the make stops at: the first that is no number.
    case $list in "7 x") first_piece=x ;; "3  5") first_piece="" ;; *) first_piece=${list%% *} ;; esac
    grep -qF "rimok: '$first_piece' は整数ではありません" "$E2E_WORK/rimok.log" ||
        fail "'$list': not the make's error: $(cat "$E2E_WORK/rimok.log")"
    xdotool windowfocus --sync "$box" key Return
    sleep 0.3
    echo "ok: '$list' refused with the make's error"
done

# make_now: the make button, with the dialog closed; waits for the settings file to be written.
make_now() {
    click $((313 + 384 + 30)) $((210 + 36 + 10))
    window_gone "$dialog"
    rm -f "$RIMOK_INI"
    click $((main_x + 16 + 48 + 25)) $((main_y + 8 + 36 + 17))
    wait_for_output 27/01/15 10 ini_value "$RIMOK_INI" MAKDATE >/dev/null || fail "the make did not finish"
    [ -z "$(other_windows RIMOK "$main")" ] || fail "the make failed"
}

# The old list stayed: the make works and stores it.
make_now
[ -z "$(ini_value "$RIMOK_INI" HOLDY01)" ] || fail "a refused list reached the file: '$(ini_value "$RIMOK_INI" HOLDY01)'"

# A list that reads is taken, and stored by the make.
click $((main_x + 192 + 46)) $((main_y + 164 + 10))
expect_geometry "$dialog" "313 210 457 89"
enter "25 31"
sleep 0.5
[ -z "$(other_windows RIMOK "$main")" ] || fail "'25 31' was refused"
click $((313 + 12 + 18)) $((210 + 8 + 10))
enter "25 31"
make_now
[ "$(ini_value "$RIMOK_INI" HOLDY01)" = "25 31" ] || fail "HOLDY01 is '$(ini_value "$RIMOK_INI" HOLDY01)'"
pass

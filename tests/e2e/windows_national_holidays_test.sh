#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The national holidays' check box of the holiday dialog under a real X server, on 20 September 2026:
# ticking it shows this year's September list (21 22 23) in the fixed-list panel at once, the next
# wallpaper run stores NATHOLDY=1 after the other keys and draws 21 to 23 in the holiday colour. Then
# unattended runs on 20 December 2026: with the choice the strip shows no holiday at all, without it the
# built-in 23rd is back and a file without the key is written without it.
# shellcheck source=tests/e2e/windows_lib.sh
. "$(dirname "$0")/windows_lib.sh"
e2e_begin
start_xvfb 1024x768x24
shots=$(artifacts_dir)
export RIMOK_INI="$E2E_WORK/RIMOK.INI"
mkdir -p "$E2E_WORK/pictures"
base="$E2E_WORK/pictures/SEA.BMP"
made="$E2E_WORK/pictures/RIMOK00.BMP"
# Narrower than the screen, so that the strip at the right edge (placed for the screen) lies on it.
make_bmp "$base" 1000x700 '#204060'
write_settings "$RIMOK_INI" "$base" ""

dialog="休日を追加設定する"
# The 27 keys on one line, as ini_keys gives them joined by blanks.
# shellcheck disable=SC2086,SC2116
keys=$(echo $RIMOK_KEYS)
crop() { convert "$1" -crop "$2" +repage "$3"; }
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
# The fixed-list panel, 65 x 17 at 68,40 of the dialog placed at 313,210.
panel="65x17+$((313 + 68))+$((210 + 40))"
# The day strip's column near the right edge of the picture, where the holiday colour would show.
fuchsia_in_strip() { count_colour "$1" '#FF00FF' 900 0 100 700; }

rimok=""  # set by start_program
start_program rimok at_date "2026-09-20 12:00:00" "$RIMOK_BUILD_DIR/rimok"
main_x=$(((1024 - 385) / 2))
main_y=$(((768 - 303) / 2))
expect_geometry RIMOK "$main_x $main_y 385 303"

# The holiday dialog, one row taller; September down shows the built-in 15 23.
click $((main_x + 192 + 46)) $((main_y + 164 + 10))
expect_geometry "$dialog" "313 210 457 89"
click $((313 + 12 + 36 * 8 + 18)) $((210 + 8 + 10))
sleep 0.3
screenshot "$E2E_WORK/before.png"
crop "$E2E_WORK/before.png" "$panel" "$E2E_WORK/panel-before.png"

# Ticking the box (its square at 12,66) changes the panel at once; the screenshot is kept.
click $((313 + 12 + 7)) $((210 + 66 + 9))
sleep 0.3
screenshot "$E2E_WORK/ticked.png"
crop "$E2E_WORK/ticked.png" "457x89+313+210" "$shots/holiday-dialog-ticked-2026-09.png"
crop "$E2E_WORK/ticked.png" "$panel" "$E2E_WORK/panel-ticked.png"
[ "$(differing "$E2E_WORK/panel-before.png" "$E2E_WORK/panel-ticked.png")" -gt 20 ] ||
    fail "the fixed-list panel did not change when the box was ticked"
echo "ok: the panel shows another list once ticked"

# Ticked twice it is the built-in list again, pixel for pixel; a third tick leaves it chosen.
click $((313 + 12 + 7)) $((210 + 66 + 9))
sleep 0.3
screenshot "$E2E_WORK/unticked.png"
crop "$E2E_WORK/unticked.png" "$panel" "$E2E_WORK/panel-unticked.png"
[ "$(differing "$E2E_WORK/panel-before.png" "$E2E_WORK/panel-unticked.png")" = 0 ] ||
    fail "unticked, the panel does not show the built-in list again"
click $((313 + 12 + 7)) $((210 + 66 + 9))
[ -e "$made" ] && fail "ticking the box made a wallpaper"
[ -e "$RIMOK_INI" ] && [ -n "$(ini_value "$RIMOK_INI" NATHOLDY)" ] && fail "ticking the box wrote the settings"
click $((313 + 384 + 30)) $((210 + 36 + 10))
window_gone "$dialog"

# The make button: the wallpaper, and the settings with NATHOLDY after the 27 keys.
click $((main_x + 16 + 48 + 25)) $((main_y + 8 + 36 + 17))
wait_for_output 1 10 ini_value "$RIMOK_INI" NATHOLDY >/dev/null || fail "NATHOLDY=1 was not stored by the run"
[ "$(ini_keys "$RIMOK_INI" | tr '\n' ' ')" = "$keys NATHOLDY " ] ||
    fail "the keys are not the 27 and NATHOLDY: $(ini_keys "$RIMOK_INI" | tr '\n' ' ')"
convert "$made" "$E2E_WORK/september.png"
cp "$E2E_WORK/september.png" "$shots/wallpaper-2026-09.png"
[ "$(fuchsia_in_strip "$E2E_WORK/september.png")" -gt 100 ] || fail "no holiday colour in September's strip"
echo "ok: NATHOLDY=1 stored after the 27 keys; September's strip has its holidays"
click $((main_x + 284 + 42)) $((main_y + 250 + 10))
wait_for_exit "$rimok" 5 || fail "the close button did not end the program"

# The unattended run on 20 December 2026 (MAKDATE is another day). With the choice: no holiday at all.
december() {
    local name=$1
    start_program "$name" at_date "2026-12-20 12:00:00" "$RIMOK_BUILD_DIR/rimok" -e
    wait_for_exit "${!name}" 20 || fail "$name: the unattended run did not end"
    [ "$EXIT_CODE" = 0 ] || fail "$name: exit code $EXIT_CODE"
    convert "$made" "$E2E_WORK/$name.png"
    cp "$E2E_WORK/$name.png" "$shots/wallpaper-2026-12-$name.png"
}
december chosen
[ "$(fuchsia_in_strip "$E2E_WORK/chosen.png")" = 0 ] || fail "December 2026 shows a holiday with the choice on"
[ "$(ini_value "$RIMOK_INI" NATHOLDY)" = 1 ] || fail "the unattended run lost NATHOLDY"
echo "ok: December 2026 has no holiday with the choice"

# A file that never had the key: the built-in 23rd is a holiday, and the file stays without the key.
write_settings "$RIMOK_INI" "$base" ""
december never
[ "$(fuchsia_in_strip "$E2E_WORK/never.png")" -gt 20 ] || fail "the built-in 23 December is not drawn as a holiday"
[ "$(ini_keys "$RIMOK_INI" | tr '\n' ' ')" = "$keys " ] ||
    fail "a file without NATHOLDY was written with other keys: $(ini_keys "$RIMOK_INI" | tr '\n' ' ')"
echo "ok: without the choice the 23rd is a holiday and the file keeps its 27 keys"
pass "windows_national_holidays_test"

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A bare X server forgets the wallpaper when the session ends. The unattended run at login, with the
# wallpaper of today already made, puts the existing RIMOK00.BMP back without drawing or writing
# anything, shows the banner without the progress line, and ends about 3 seconds later.
# shellcheck source=tests/e2e/windows_lib.sh
. "$(dirname "$0")/windows_lib.sh"
e2e_begin
start_xvfb 320x200x24
export RIMOK_INI="$E2E_WORK/RIMOK.INI"

mkdir "$E2E_WORK/pictures"
make_bmp "$E2E_WORK/pictures/SEA.BMP" 320x200 blue
# Made earlier today: a colour of its own, so the root window shows which picture went up.
make_bmp "$E2E_WORK/pictures/RIMOK00.BMP" 320x200 "#20C040"
write_settings "$RIMOK_INI" "$E2E_WORK/pictures/SEA.BMP" "96/05/15"
before_ini=$(md5sum <"$RIMOK_INI")
before_picture=$(md5sum <"$E2E_WORK/pictures/RIMOK00.BMP")

started=$(now_ms)
rimok=""  # set by start_program
start_program rimok at_date "1996-05-15 08:00:00" "$RIMOK_BUILD_DIR/rimok" -e
wait_for_exit "$rimok" 10 || fail "the unattended run did not end"
elapsed=$(($(now_ms) - started))
[ "$EXIT_CODE" -eq 0 ] || fail "exit code $EXIT_CODE"
[ "$elapsed" -ge 2900 ] || fail "ended after $elapsed ms, before the timer"

pixel=$(xwd -root -silent | convert xwd:- -format '%[pixel:p{5,5}]' info:)
case "$pixel" in
    "srgb(32,192,64)" | "rgb(32,192,64)") ;;
    *) fail "the root window shows $pixel, not the picture made earlier" ;;
esac
[ "$(md5sum <"$RIMOK_INI")" = "$before_ini" ] || fail "the settings file was written"
[ "$(md5sum <"$E2E_WORK/pictures/RIMOK00.BMP")" = "$before_picture" ] || fail "the picture was drawn again"
pass "windows_reinstall_test"

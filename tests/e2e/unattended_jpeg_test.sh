#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The unattended run with a photo as the base picture: a JPEG larger than the screen and of another
# shape is fitted to the screen, drawn on, saved as RIMOK00.BMP beside it and shown by the X root
# window pixel for pixel; the settings file records the date.
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
e2e_begin
start_xvfb 1280x720x24
shots=$(artifacts_dir)

prog=$(program_copy "$E2E_WORK/prog")
ini="$E2E_WORK/prog/RIMOK.INI"
mkdir -p "$E2E_WORK/pictures"
base="$E2E_WORK/pictures/Photo.jpeg"
made="$E2E_WORK/pictures/RIMOK00.BMP"
# 4:3, dark enough for every day colour to show: cut top and bottom to 16:9.
convert -size 1600x1200 plasma:fractal -seed 7 -level 0%,250% -quality 90 "$base"
write_settings "$ini" "$base" ""

start_program run at_date "1996-01-15 12:00:00" "$prog" -e
wait_for_window RIMOK 15 >/dev/null || fail "no main window"
wait_for_exit "$run" 20 || fail "the program did not end"
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"

[ "$(bmp_size "$made" | tr -d -)" = "1280 720" ] || fail "RIMOK00.BMP is $(bmp_size "$made"), not the screen's size"
[ "$(ini_value "$ini" MAKDATE)" = 96/01/15 ] || fail "MAKDATE is '$(ini_value "$ini" MAKDATE)'"
[ "$(ini_value "$ini" ORGPATH)" = "$base" ] || fail "ORGPATH changed"
root=$(xprop -root _XROOTPMAP_ID 2>/dev/null || true)
[[ "$root" == *"pixmap id #"* ]] || fail "no wallpaper on the X root window: $root"
screenshot "$shots/root.png"
differing=$(compare -metric AE "$shots/root.png" "$made" null: 2>&1 | cut -d' ' -f1)
[ "$differing" = 0 ] || fail "the root window differs from RIMOK00.BMP in $differing pixels"
# Today, the 15th, in yellow at the right edge of the screen.
[ "$(count_colour "$shots/root.png" '#FFFF00' 1180 0 100 720)" -gt 20 ] || fail "no yellow number for today"
pass

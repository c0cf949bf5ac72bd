#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The unattended run's daily case under a real X server: a 24-bit BMP of the screen's size is copied
# and patched, not decoded. Its RIMOK00.BMP must hold the very bytes of the decoding way, made here by
# rimok-render from the same pixels in a BMP form that is decoded (a 124-byte header), with the same
# settings, date and screen.
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
e2e_begin
start_xvfb 1024x768x24

prog=$(program_copy "$E2E_WORK/prog")
ini="$E2E_WORK/prog/RIMOK.INI"
mkdir -p "$E2E_WORK/pictures"
base="$E2E_WORK/pictures/SEA.BMP"
decoded_base="$E2E_WORK/pictures/SEA-V5.BMP"
made="$E2E_WORK/pictures/RIMOK00.BMP"
# Pixels that differ from their neighbours, so that a pixel out of place shows.
convert -size 1024x768 -seed 7 plasma:fractal -type TrueColor "BMP3:$base"
convert "$base" -type TrueColor "BMP:$decoded_base"
[ "$(od -An -t u4 -j 14 -N 4 "$decoded_base" | tr -d ' ')" = 124 ] || fail "the second form has no 124-byte header"
write_settings "$ini" "$base" ""

RIMOK_TRACE=1 start_program first at_date "1996-01-15 12:00:00" "$prog" -e
# shellcheck disable=SC2154 # start_program sets $first
wait_for_exit "$first" 20 || fail "the unattended run did not end"
[ "$EXIT_CODE" = 0 ] || fail "the unattended run failed: $(cat "$E2E_WORK/first.log")"
[ -f "$made" ] || fail "RIMOK00.BMP was not made"

"$RIMOK_BUILD_DIR/rimok-render" --ini "$ini" --base "$decoded_base" --out "$E2E_WORK/decoded.bmp" \
    --date 1996-01-15 >"$E2E_WORK/render.log" 2>&1 || fail "rimok-render: $(cat "$E2E_WORK/render.log")"
# The stage trace shows the strip laid out before it is drawn: the copy-and-patch way was taken.
grep -q "^rimok-trace laid-out " "$E2E_WORK/first.log" || fail "the unattended run did not copy and patch"
cmp -s "$base" "$made" && fail "RIMOK00.BMP is the base picture unchanged: no day strip"
cmp "$made" "$E2E_WORK/decoded.bmp" >&2 || fail "the copied-and-patched wallpaper differs from the decoded one"
pass "the daily case gives the decoding way's bytes"

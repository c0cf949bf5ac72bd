#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The daily run (rimok --daily), for the timer's service and for scripts: no window, no box, no display
# needed. It makes, installs and records today's wallpaper once a date and ends with 0; made already, it
# ends with 0 at once and writes nothing; a failure ends it with 1 and the reason on stderr. The desktop
# is GNOME's settings in a real dconf database over a session bus of the run's own; the clock is faked.
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
e2e_begin
unset DISPLAY
export XDG_CURRENT_DESKTOP=GNOME
# GNOME's key, through a bus of its own.
picture_uri() { dbus-run-session -- gsettings get org.gnome.desktop.background picture-uri; }

prog=$(program_copy "$E2E_WORK/prog")
ini="$E2E_WORK/prog/RIMOK.INI"
mkdir -p "$E2E_WORK/pictures"
base="$E2E_WORK/pictures/SEA.BMP"
made="$E2E_WORK/pictures/RIMOK00.BMP"
make_bmp "$base" 640x400 '#204060'
write_settings "$ini" "$base" "96/01/14"

# daily NAME DATE: one daily run; its exit code in $code, its stderr in $E2E_WORK/NAME.err.
daily() {
    local name=$1 date=$2 started
    started=$(now_ms)
    code=0
    at_date "$date" timeout 30 dbus-run-session -- "$prog" --daily >"$E2E_WORK/$name.out" 2>"$E2E_WORK/$name.err" </dev/null || code=$?
    elapsed=$(($(now_ms) - started))
}

# 1. Due: made for a screen of the base picture's size, MAKDATE recorded, exit 0, nothing said.
daily first "1996-01-15 00:00:30"
[ "$code" = 0 ] || fail "the first daily run ended with $code: $(cat "$E2E_WORK/first.err")"
[ "$elapsed" -lt 10000 ] || fail "the first daily run took $elapsed ms"
[ -f "$made" ] || fail "no RIMOK00.BMP"
[ "$(bmp_size "$made" | tr -d -)" = "640 400" ] || fail "RIMOK00.BMP is $(bmp_size "$made")"
cmp -s "$base" "$made" && fail "RIMOK00.BMP has no day strip"
[ "$(ini_value "$ini" MAKDATE)" = 96/01/15 ] || fail "MAKDATE is $(ini_value "$ini" MAKDATE)"
[ "$(ini_keys "$ini" | tr '\n' ' ')" = "$(echo $RIMOK_KEYS) " ] || fail "the settings file lost keys"
[ ! -s "$E2E_WORK/first.out" ] || fail "the daily run printed: $(cat "$E2E_WORK/first.out")"
[ "$(picture_uri)" = "'file://$made'" ] || fail "GNOME's wallpaper is $(picture_uri), not $made"

# The same picture as the headless maker makes for that date.
"$RIMOK_BUILD_DIR/rimok-render" --ini "$ini" --date 1996-01-15 --out "$E2E_WORK/render.bmp" ||
    fail "rimok-render failed"
cmp -s "$made" "$E2E_WORK/render.bmp" || fail "the daily run's picture differs from rimok-render's"

# 2. Not due: ends with 0 at once and writes nothing.
touch -d '2000-01-01' "$made" "$ini"
cp "$ini" "$E2E_WORK/ini.before"
daily again "1996-01-15 18:00:00"
[ "$code" = 0 ] || fail "a daily run with nothing due ended with $code: $(cat "$E2E_WORK/again.err")"
[ "$(stat -c %Y "$made")" = "$(date -d 2000-01-01 +%s)" ] || fail "RIMOK00.BMP was made again"
[ "$(stat -c %Y "$ini")" = "$(date -d 2000-01-01 +%s)" ] || fail "the settings file was written"

# 3. Recorded, but the picture has gone since: made again.
rm "$made"
daily gone "1996-01-15 19:00:00"
[ "$code" = 0 ] && [ -f "$made" ] || fail "a missing picture of today was not made again ($code)"

# 4. A failure: the base picture has gone. Exit 1 and the reason on stderr; MAKDATE stays.
mv "$base" "$base.away"
daily failed "1996-01-16 00:00:30"
[ "$code" = 1 ] || fail "the failed daily run ended with $code, not 1"
[ "$elapsed" -lt 10000 ] || fail "the failed daily run took $elapsed ms"
grep -qF "rimok: ファイル $base は開けません" "$E2E_WORK/failed.err" ||
    fail "the reason is not on stderr: $(cat "$E2E_WORK/failed.err")"
[ "$(ini_value "$ini" MAKDATE)" = 96/01/15 ] || fail "a failed run recorded MAKDATE $(ini_value "$ini" MAKDATE)"
pass

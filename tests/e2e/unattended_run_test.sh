#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The unattended run at three starts: the first of a day makes the wallpaper, writes the settings file
# and ends about 3 s later; a second start on the same day makes nothing and ends too; the next day
# makes it again. The clock is faked; the program runs from a copy whose folder holds RIMOK.INI.
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
e2e_begin
start_xvfb 1024x768x24
shots=$(artifacts_dir)

prog=$(program_copy "$E2E_WORK/prog")
ini="$E2E_WORK/prog/RIMOK.INI"
mkdir -p "$E2E_WORK/pictures"
base="$E2E_WORK/pictures/SEA.BMP"
made="$E2E_WORK/pictures/RIMOK00.BMP"
# Of another size than the screen: the wallpaper is fitted to the screen's size, the strip on it.
make_bmp "$base" 1000x700 '#204060'
write_settings "$ini" "$base" ""

# One unattended start at DATE. Sets $pid, $main (the window) and $shown_ms (when it appeared).
run_at() {
    local date=$1 name=$2
    start_program "$name" at_date "$date" "$prog" -e
    main=$(wait_for_window RIMOK 15) || fail "$name: no main window"
    shown_ms=$(now_ms)
    pid=${!name}
}

# The banner (289 x 135 at 52,62 of the window): the name is yellow while a wallpaper is made, red
# when none was due. The logo's red band is small next to the name's 32 points.
banner_colours() {
    local file=$1 wx wy
    read -r wx wy _ _ < <(window_geometry "$main")
    yellow=$(count_colour "$file" '#FFFF00' $((wx + 52)) $((wy + 62)) 289 135)
    red=$(count_colour "$file" '#FF0000' $((wx + 52)) $((wy + 62)) 289 135)
    # The progress line, blue, shows only while a wallpaper is made.
    blue=$(count_colour "$file" '#0000FF' $((wx + 52 + 40)) $((wy + 62 + 32)) 209 18)
}

# The run ends about 3 s after the window appeared (making a small wallpaper takes little time). The
# lower bound shows the 3 s wait; the upper one is loose, as a busy machine delivers the timer and the
# window's closing late, while a run that waits on no timer at all never ends.
expect_ends_in_3s() {
    local name=$1
    wait_for_exit "$pid" 20 || fail "$name: the program did not end"
    local elapsed=$(($(now_ms) - shown_ms))
    [ "$EXIT_CODE" = 0 ] || fail "$name: exit code $EXIT_CODE"
    [ "$elapsed" -ge 2500 ] && [ "$elapsed" -le 12000 ] || fail "$name: ended $elapsed ms after the window showed"
}

expect_settings_written() {
    local date=$1
    [ "$(ini_keys "$ini" | tr '\n' ' ')" = "$(echo $RIMOK_KEYS) " ] ||
        fail "the keys of RIMOK.INI are not the 27 in order: $(ini_keys "$ini" | tr '\n' ' ')"
    [ "$(ini_value "$ini" MAKDATE)" = "$date" ] || fail "MAKDATE is '$(ini_value "$ini" MAKDATE)', not $date"
    [ "$(ini_value "$ini" ORGPATH)" = "$base" ] || fail "ORGPATH changed"
}

# Installed into the X root window: the root's pixmap is set, the screen shows the base picture's
# colour, and today's number is drawn in yellow near the right edge.
expect_wallpaper_installed() {
    local name=$1 root shot="$shots/after-$1-run.png"
    root=$(xprop -root _XROOTPMAP_ID 2>/dev/null || true)
    [[ "$root" == *"pixmap id #"* ]] || fail "$name: no wallpaper on the X root window: $root"
    screenshot "$shot"
    [ "$(count_colour "$shot" '#204060' 0 0 100 100)" = 10000 ] || fail "$name: the screen does not show the base picture"
    [ "$(count_colour "$shot" '#FFFF00' 900 0 100 700)" -gt 20 ] || fail "$name: no yellow number for today on the screen"
}

# 1. The first start of the day makes the wallpaper.
run_at "1996-01-15 12:00:00" first
sleep 1
screenshot "$shots/banner-making.png"
banner_colours "$shots/banner-making.png"
[ "$yellow" -gt 500 ] || fail "the banner's name is not yellow while making ($yellow yellow pixels)"
[ "$blue" -gt 50 ] || fail "no progress line while making ($blue blue pixels)"
expect_ends_in_3s first
expect_wallpaper_installed first
[ -f "$made" ] || fail "RIMOK00.BMP was not made beside the base picture"
[ "$(bmp_size "$made" | tr -d -)" = "1024 768" ] || fail "RIMOK00.BMP is $(bmp_size "$made"), not the screen's 1024 768"
cmp -s "$base" "$made" && fail "RIMOK00.BMP is the base picture unchanged: no day strip"
expect_settings_written 96/01/15

# 2. Again the same day: nothing is made, the settings file stays as it is, and the run ends.
cp "$ini" "$E2E_WORK/ini.before"
cp "$made" "$E2E_WORK/made.before"
touch -d '2000-01-01' "$made" "$ini"
run_at "1996-01-15 18:30:00" second
sleep 1
screenshot "$shots/banner-nothing-due.png"
banner_colours "$shots/banner-nothing-due.png"
[ "$yellow" -eq 0 ] || fail "the banner's name turned yellow although nothing was due"
[ "$red" -gt 500 ] || fail "the banner's name is not red ($red red pixels)"
[ "$blue" -eq 0 ] || fail "the progress line shows although nothing was due"
expect_ends_in_3s second
cmp -s "$ini" "$E2E_WORK/ini.before" || fail "the settings file changed on the same day"
[ "$(stat -c %Y "$ini")" = "$(date -d 2000-01-01 +%s)" ] || fail "the settings file was rewritten"
cmp -s "$made" "$E2E_WORK/made.before" || fail "RIMOK00.BMP changed on the same day"

# 3. The next day makes it again.
run_at "1996-01-16 07:00:00" third
expect_ends_in_3s third
expect_wallpaper_installed third
[ "$(stat -c %Y "$made")" != "$(date -d 2000-01-01 +%s)" ] || fail "RIMOK00.BMP was not made again"
cmp -s "$made" "$E2E_WORK/made.before" && fail "the next day's wallpaper is the same as the day before"
expect_settings_written 96/01/16
pass

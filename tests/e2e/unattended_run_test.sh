#!/usr/bin/env bash
# The unattended run at three starts: the first of a day makes the wallpaper, writes the settings file
# and ends about 3 s later; a second start on the same day makes nothing and ends too; the next day
# makes it again. The clock is faked; the program runs from a copy whose folder holds RIMOK.INI.
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
e2e_begin
require_windows
require_settings_file
start_xvfb 1024x768x24
shots=$(artifacts_dir)

prog=$(program_copy "$E2E_WORK/prog")
ini="$E2E_WORK/prog/RIMOK.INI"
mkdir -p "$E2E_WORK/pictures"
base="$E2E_WORK/pictures/SEA.BMP"
made="$E2E_WORK/pictures/RIMOK00.BMP"
make_bmp "$base" 800x600 '#204060'
write_settings "$ini" "$base" ""

pending=""
wallpaper_installation_pending && pending=1

# One unattended start at DATE. Sets $main (the window) and $shown_ms (when it appeared); leaves
# the program running when the maker reported an error.
run_at() {
    local date=$1 name=$2
    start_program "$name" at_date "$date" "$prog" -e
    main=$(wait_for_window RIMOK 15) || fail "$name: no main window"
    shown_ms=$(now_ms)
    pid=${!name}
}

# The banner: the name is yellow while a wallpaper is made, red when none was due.
banner_colours() {
    local file=$1
    read -r wx wy ww wh < <(window_geometry "$main")
    yellow=$(count_colour "$file" '#FFFF00' "$wx" "$wy" "$ww" "$wh")
    red=$(count_colour "$file" '#FF0000' "$wx" "$wy" "$ww" "$wh")
}

# The run ends about 3 s after the window appeared (making a small wallpaper takes little time).
expect_ends_in_3s() {
    local name=$1
    wait_for_exit "$pid" 15 || fail "$name: the program did not end"
    local elapsed=$(($(now_ms) - shown_ms))
    [ "$EXIT_CODE" = 0 ] || fail "$name: exit code $EXIT_CODE"
    [ "$elapsed" -ge 2500 ] && [ "$elapsed" -le 6000 ] || fail "$name: ended $elapsed ms after the window showed"
}

expect_settings_written() {
    local date=$1
    [ "$(ini_keys "$ini" | tr '\n' ' ')" = "$(echo $RIMOK_KEYS) " ] ||
        fail "the keys of RIMOK.INI are not the 27 in order: $(ini_keys "$ini" | tr '\n' ' ')"
    [ "$(ini_value "$ini" MAKDATE)" = "$date" ] || fail "MAKDATE is '$(ini_value "$ini" MAKDATE)', not $date"
    [ "$(ini_value "$ini" ORGPATH)" = "$base" ] || fail "ORGPATH changed"
}

expect_wallpaper_installed() {
    local root
    root=$(xprop -root _XROOTPMAP_ID 2>/dev/null || true)
    [[ "$root" == *"pixmap id #"* ]] || fail "no wallpaper on the X root window: $root"
}

# Without a backend for a bare X server, the maker reports that it could not set the wallpaper,
# after writing the picture and the settings file; the error box stays and so does the program.
expect_install_error_box() {
    local name=$1 box
    box=$(wait_for_error_box "$main" 5) || fail "$name: no error box about the wallpaper"
    sleep 3.5
    kill -0 "$pid" 2>/dev/null || fail "$name: the program ended after the error"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

# 1. The first start of the day makes the wallpaper.
run_at "1996-01-15 12:00:00" first
sleep 1
screenshot "$shots/banner-making.png"
banner_colours "$shots/banner-making.png"
[ "$yellow" -gt 50 ] || fail "the banner's name is not yellow while making ($yellow yellow pixels)"
if [ -n "$pending" ]; then
    expect_install_error_box first
else
    expect_ends_in_3s first
    expect_wallpaper_installed
fi
[ -f "$made" ] || fail "RIMOK00.BMP was not made beside the base picture"
[ "$(bmp_size "$made" | tr -d -)" = "800 600" ] || fail "RIMOK00.BMP is $(bmp_size "$made"), not 800 600"
cmp -s "$base" "$made" && fail "RIMOK00.BMP is the base picture unchanged: no day strip"
expect_settings_written 96/01/15
screenshot "$shots/after-first-run.png"

# 2. Again the same day: nothing is made, the settings file stays as it is, and the run ends.
cp "$ini" "$E2E_WORK/ini.before"
cp "$made" "$E2E_WORK/made.before"
touch -d '2000-01-01' "$made" "$ini"
run_at "1996-01-15 18:30:00" second
sleep 1
screenshot "$shots/banner-nothing-due.png"
banner_colours "$shots/banner-nothing-due.png"
[ "$yellow" -eq 0 ] || fail "the banner's name turned yellow although nothing was due"
[ "$red" -gt 50 ] || fail "the banner's name is not red ($red red pixels)"
expect_ends_in_3s second
cmp -s "$ini" "$E2E_WORK/ini.before" || fail "the settings file changed on the same day"
[ "$(stat -c %Y "$ini")" = "$(date -d 2000-01-01 +%s)" ] || fail "the settings file was rewritten"
cmp -s "$made" "$E2E_WORK/made.before" || fail "RIMOK00.BMP changed on the same day"

# 3. The next day makes it again.
run_at "1996-01-16 07:00:00" third
if [ -n "$pending" ]; then
    expect_install_error_box third
else
    expect_ends_in_3s third
    expect_wallpaper_installed
fi
[ "$(stat -c %Y "$made")" != "$(date -d 2000-01-01 +%s)" ] || fail "RIMOK00.BMP was not made again"
cmp -s "$made" "$E2E_WORK/made.before" && fail "the next day's wallpaper is the same as the day before"
expect_settings_written 96/01/16
[ -n "$pending" ] && pass "unattended run (installing into the bare X server is not in this build: error box checked)"
pass

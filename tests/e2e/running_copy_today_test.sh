#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A window left open does not keep the day's wallpaper from being made. Started before midnight, its
# make button makes the new day's month after it. Asked by a second copy for today's wallpaper (the
# timer's run with -e or --daily), the running copy makes it when due, without a box and with its window
# left as it is, and the second copy ends with 0 only when today's wallpaper is there. The clock is
# faked; the program runs from a copy whose folder holds RIMOK.INI.
# shellcheck source=tests/e2e/windows_lib.sh
. "$(dirname "$0")/windows_lib.sh"
e2e_begin
start_xvfb 1024x768x24

prog=$(program_copy "$E2E_WORK/prog")
ini="$E2E_WORK/prog/RIMOK.INI"
mkdir -p "$E2E_WORK/pictures"
base="$E2E_WORK/pictures/SEA.BMP"
made="$E2E_WORK/pictures/RIMOK00.BMP"
make_bmp "$base" 1024x768 '#204060'
write_settings "$ini" "$base" "27/01/30"
set_makdate() { sed -i "s|^MAKDATE=.*\r\$|MAKDATE=$1\r|" "$ini"; }

start_program window at_date "2027-01-31 23:59:57" "$prog"
main=$(wait_for_window RIMOK 15) || fail "no main window"
read -r main_x main_y _ _ < <(window_geometry RIMOK)

# 1. Past midnight, the make button makes February 2027 with the 1st as today.
sleep 4
click $((main_x + 16 + 48 + 25)) $((main_y + 8 + 36 + 17))
wait_for_output 27/02/01 10 ini_value "$ini" MAKDATE >/dev/null ||
    fail "the make after midnight recorded MAKDATE $(ini_value "$ini" MAKDATE), not 27/02/01"
"$RIMOK_BUILD_DIR/rimok-render" --ini "$ini" --date 2027-02-01 --screen 1024x768 --out "$E2E_WORK/february.bmp" ||
    fail "rimok-render failed"
"$RIMOK_BUILD_DIR/rimok-render" --ini "$ini" --date 2027-01-31 --screen 1024x768 --out "$E2E_WORK/january.bmp" ||
    fail "rimok-render failed"
cmp -s "$E2E_WORK/january.bmp" "$E2E_WORK/february.bmp" && fail "January's and February's pictures are the same"
cmp -s "$made" "$E2E_WORK/february.bmp" || fail "the picture made after midnight is not February's with the 1st"
echo "ok: a window started before midnight made the new day's month"

# ask NAME ARGUMENT: a second copy asking for today; its exit code in $code.
ask() {
    local name=$1 argument=$2
    code=0
    timeout 60 "$prog" "$argument" >"$E2E_WORK/$name.out" 2>"$E2E_WORK/$name.err" </dev/null || code=$?
}
window_stays() {
    kill -0 "$window" 2>/dev/null || fail "$1: the running copy ended"
    [ "$(xdotool search --onlyvisible --name '^RIMOK$' | wc -l)" = 1 ] || fail "$1: not the one window"
}

# 2. Due again (the settings file names another day): each asking copy has it made by the running copy.
for argument in -e --daily; do
    set_makdate 27/01/31
    touch -d '2000-01-01' "$made"
    ask "due$argument" "$argument"
    [ "$code" = 0 ] || fail "$argument: the second copy ended with $code: $(cat "$E2E_WORK/due$argument.err")"
    [ "$(ini_value "$ini" MAKDATE)" = 27/02/01 ] || fail "$argument: MAKDATE is $(ini_value "$ini" MAKDATE)"
    [ "$(stat -c %Y "$made")" != "$(date -d 2000-01-01 +%s)" ] || fail "$argument: no wallpaper was made"
    cmp -s "$made" "$E2E_WORK/february.bmp" || fail "$argument: the wallpaper is not today's"
    window_stays "$argument"
    echo "ok: $argument had today's wallpaper made by the running copy"
done

# 3. Not due: nothing is made, and the second copy ends with 0.
touch -d '2000-01-01' "$made"
ask not-due -e
[ "$code" = 0 ] || fail "with nothing due the second copy ended with $code"
[ "$(stat -c %Y "$made")" = "$(date -d 2000-01-01 +%s)" ] || fail "a wallpaper was made although none was due"

# 4. Due, and the running copy cannot make it: the second copy ends with 1 and says why; the running
# copy shows no box.
mv "$base" "$base.away"
set_makdate 27/01/31
ask failed -e
[ "$code" = 1 ] || fail "a failed make ended the second copy with $code, not 1"
grep -qF "rimok: ファイル $base は開けません" "$E2E_WORK/failed.err" ||
    fail "the second copy does not say why: $(cat "$E2E_WORK/failed.err")"
sleep 0.5
window_stays failed
[ "$(ini_value "$ini" MAKDATE)" = 27/01/31 ] || fail "a failed make recorded MAKDATE"
echo "ok: a failed make ends the asking copy with 1 and its reason"

# 5. A plain second copy still only brings the window forward, and ends with 0.
ask plain -x
[ "$code" = 0 ] || fail "a plain second copy ended with $code"
window_stays plain
pass

#!/usr/bin/env bash
# What brings the unattended run back, and what ends it, under a real X server:
# - closing the about dialog while the run waits runs it again: a second wallpaper when one was due,
#   while the timer keeps its first period;
# - the timer ends the program even while the about dialog is open over the main window;
# - closing the error box of a failed run does not run it again, and no timer ends the program.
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
make_bmp "$base" 300x200 '#204060'

mtime() { stat -c %.9Y "$1" 2>/dev/null || echo none; }

# Clicks the name label of the main window MAIN, which opens the about dialog and waits for it.
open_about() {
    local wx wy
    read -r wx wy _ _ < <(window_geometry "$1")
    xdotool mousemove $((wx + 52 + 38)) $((wy + 250 + 11)) click 1
    wait_for_window "RIMOKについて" 5 || fail "the name label did not open the about dialog"
}

# 1. A wallpaper is due. The about dialog opened and closed while the run waits: made again, and the
#    program still ends about 3 s after its window appeared.
write_settings "$ini" "$base" ""
start_program first "$prog" -e
main=$(wait_for_window RIMOK 15) || fail "no main window"
shown_ms=$(now_ms)
until [ -f "$made" ]; do
    [ $(($(now_ms) - shown_ms)) -lt 2000 ] || fail "no wallpaper made"
    sleep 0.05
done
made_once=$(mtime "$made")
open_about "$main" >/dev/null
sleep 0.2
[ "$(mtime "$made")" = "$made_once" ] || fail "the wallpaper was made again while the about dialog was open"
xdotool key Return
deadline=$(($(now_ms) + 1500))
while [ "$(mtime "$made")" = "$made_once" ]; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "closing the about dialog did not make the wallpaper again"
    sleep 0.05
done
wait_for_exit "$first" 10 || fail "the program did not end"
elapsed=$(($(now_ms) - shown_ms))
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
[ "$elapsed" -ge 2500 ] && [ "$elapsed" -le 4500 ] ||
    fail "ended $elapsed ms after the window appeared: the timer started over"
echo "ok: made again after the about dialog, ended after $elapsed ms"

# 2. The about dialog still open when the timer fires: the program ends all the same.
write_settings "$ini" "$base" ""
start_program second "$prog" -e
main=$(wait_for_window RIMOK 15) || fail "no main window"
shown_ms=$(now_ms)
open_about "$main" >/dev/null
screenshot "$shots/about-over-banner.png"
wait_for_exit "$second" 10 || fail "the program did not end while the about dialog was open"
elapsed=$(($(now_ms) - shown_ms))
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
[ "$elapsed" -le 4500 ] || fail "ended only $elapsed ms after the window appeared"
echo "ok: ended after $elapsed ms with the about dialog open"

# 3. No base picture: the error box. Once it is closed, no second one comes, and the window stays.
write_settings "$ini" "" ""
start_program third "$prog" -e
main=$(wait_for_window RIMOK 15) || fail "no main window"
box=$(wait_for_error_box "$main" 5) || fail "no error box"
xdotool key Return
deadline=$((SECONDS + 2))
while [ "$SECONDS" -lt "$deadline" ]; do
    [ -z "$(other_windows RIMOK "$main")" ] || fail "the run came back after the error box closed"
    sleep 0.05
done
sleep 2
kill -0 "$third" 2>/dev/null || fail "the program ended after the error"
[ "$(grep -c . "$E2E_WORK/third.log")" = 1 ] || fail "more than one error reported"
pass

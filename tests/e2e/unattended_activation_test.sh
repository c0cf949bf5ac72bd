#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What brings the unattended run back, and what ends it, under a real X server:
# - closing the about dialog while the run waits runs it again: a second wallpaper when one was due,
#   while the timer keeps its first period;
# - the timer ends the program even while the about dialog is open over the main window;
# - closing a message dialog runs it again; closing the colour dialog (a common dialog) does not;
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
sleep 0.5
[ "$(mtime "$made")" = "$made_once" ] || fail "the wallpaper was made again while the about dialog was open"
xdotool key Return
deadline=$(($(now_ms) + 1500))
while [ "$(mtime "$made")" = "$made_once" ]; do
    [ "$(now_ms)" -lt "$deadline" ] || fail "closing the about dialog did not make the wallpaper again"
    sleep 0.05
done
remade_ms=$(now_ms)
wait_for_exit "$first" 10 || fail "the program did not end"
elapsed=$(($(now_ms) - shown_ms))
[ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE"
# A timer started over by the second run would end the program 3 s after it, not after the first.
[ "$elapsed" -ge 2500 ] && [ "$elapsed" -le 4500 ] && [ $(($(now_ms) - remade_ms)) -lt 2700 ] ||
    fail "ended $elapsed ms after the window appeared, $(($(now_ms) - remade_ms)) ms after the second run"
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

# Clicks at X,Y of the main window MAIN (the parts of the controls that the banner leaves uncovered).
click_in() {
    local wx wy
    read -r wx wy _ _ < <(window_geometry "$1")
    xdotool mousemove $((wx + $2)) $((wy + $3)) click 1
}

# Starts an unattended run that is due and waits until its wallpaper is made; sets $pid and $main.
start_due_run() {
    write_settings "$ini" "$base" ""
    rm -f "$made"
    start_program "$1" "$prog" -e
    pid=${!1}
    main=$(wait_for_window RIMOK 15) || fail "$1: no main window"
    local deadline=$((SECONDS + 2))
    until [ -f "$made" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$1: no wallpaper made"
        sleep 0.05
    done
    made_once=$(mtime "$made")
}

# 3. The colour dialog of the today button (above the banner) cancelled: nothing is made again.
start_due_run colour
click_in "$main" $((176 + 118 + 30)) $((4 + 16 + 10))
wait_for_window "色を選択" 5 >/dev/null || fail "the today button did not open the colour dialog"
xdotool key Escape
sleep 0.8
[ "$(mtime "$made")" = "$made_once" ] || fail "closing the colour dialog ran the unattended run again"
wait_for_exit "$pid" 10 || fail "the program did not end"
echo "ok: the colour dialog does not bring the run back"

# 4. The base picture gone, the make button (its top shows above the banner) gives its message;
#    closing the message runs the unattended run again, which fails on the missing picture.
start_due_run message
mv "$base" "$base.away"
click_in "$main" $((16 + 48 + 25)) $((8 + 36 + 6))
# xdotool matches titles in either letter case: the message is the other window, titled "rimok".
message=$(wait_for_error_box "$main" 5) || fail "the make button showed no message"
[ "$(xdotool getwindowname "$message")" = rimok ] || fail "not the message dialog: $(xdotool getwindowname "$message")"
xdotool key Return
error_box() {
    local id
    for id in $(other_windows RIMOK "$main"); do
        [ "$(xdotool getwindowname "$id")" = RIMOK ] && return 0
    done
    return 1
}
deadline=$((SECONDS + 2))
until error_box; do
    [ "$SECONDS" -lt "$deadline" ] || fail "closing the message did not run the unattended run again"
    sleep 0.05
done
mv "$base.away" "$base"
wait_for_exit "$pid" 10 || fail "the program did not end"
echo "ok: closing the message runs it again"

# 5. No base picture: the error box. Once it is closed, no second one comes, and the run ends failed.
write_settings "$ini" "" ""
start_program third "$prog" -e
main=$(wait_for_window RIMOK 15) || fail "no main window"
wait_for_error_box "$main" 5 >/dev/null || fail "no error box"
xdotool key Return
deadline=$((SECONDS + 2))
while [ "$SECONDS" -lt "$deadline" ]; do
    [ -z "$(other_windows RIMOK "$main")" ] || fail "the run came back after the error box closed"
    sleep 0.05
done
wait_for_exit "$third" 5 || fail "the run did not end after its error box was closed"
[ "$EXIT_CODE" = 1 ] || fail "the failed run ended with $EXIT_CODE, not 1"
[ "$(grep -c . "$E2E_WORK/third.log")" = 1 ] || fail "more than one error reported"
pass

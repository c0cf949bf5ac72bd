#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# An unattended run that has nothing to make a wallpaper from shows the error box and waits for it:
# no settings file at all, or one that names no base picture. Nothing is written. Once the box is
# closed the run ends by itself 3 s later with exit code 1, so that no later run waits behind it.
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
e2e_begin
start_xvfb 1024x768x24
shots=$(artifacts_dir)

check_case() {
    local name=$1 folder="$E2E_WORK/$1"
    local prog
    prog=$(program_copy "$folder")
    [ "$name" = no-base-picture ] && write_settings "$folder/RIMOK.INI" "" ""
    local before
    before=$(ls -l --time-style=+%s.%N "$folder")
    start_program program "$prog" -e
    local pid=$program main box=""
    main=$(wait_for_window RIMOK 15) || fail "$name: no main window"
    box=$(wait_for_error_box "$main" 5) || fail "$name: no error box"
    # The box lies in the middle of the screen.
    read -r x y w h < <(window_geometry "$box")
    local dx=$((x + w / 2 - 512)) dy=$((y + h / 2 - 384))
    [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] || fail "$name: the error box is at $x,$y ${w}x$h, not centred"
    screenshot "$shots/$name.png"
    # The box waits for the user: the window is still there well after 3 s.
    sleep 3.5
    kill -0 "$pid" 2>/dev/null || fail "$name: the program ended while its error box was open"
    [ -n "$(other_windows RIMOK "$main")" ] || fail "$name: the error box went away by itself"
    [ "$(ls -l --time-style=+%s.%N "$folder")" = "$before" ] || fail "$name: files were written"
    grep -q '拡張子 . の画像形式は処理できません' "$E2E_WORK/program.log" || fail "$name: not the extension error"
    # OK closes the box; the run ends about 3 s later, failed.
    xdotool windowfocus --sync "$box" key Return
    local closed
    closed=$(now_ms)
    wait_for_exit "$pid" 8 || fail "$name: the run did not end after its error box was closed"
    local elapsed=$(($(now_ms) - closed))
    [ "$EXIT_CODE" = 1 ] || fail "$name: exit code $EXIT_CODE after the failed run, not 1"
    [ "$elapsed" -ge 2500 ] && [ "$elapsed" -le 5000 ] || fail "$name: ended $elapsed ms after the box closed"
    [ "$(ls -l --time-style=+%s.%N "$folder")" = "$before" ] || fail "$name: files were written"
}

check_case no-settings-file
check_case no-base-picture
pass

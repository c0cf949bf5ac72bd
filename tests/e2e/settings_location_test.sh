#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Where a copy keeps its settings, as a user meets it: a copy installed into ~/.local/bin or ~/bin
# (both on PATH from Debian's .profile) keeps them in the config folder and leaves nothing among the
# programs; a copy with a RIMOK.INI of the user's beside it is portable and keeps that one.
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
e2e_begin
start_xvfb 1024x768x24

config_ini=$XDG_CONFIG_HOME/rimok/RIMOK.INI
mkdir -p "$E2E_WORK/pictures"
base=$E2E_WORK/pictures/SEA.BMP
make_bmp "$base" 1024x768 '#204060'

# The settings file a copy in FOLDER reads, as rimok-render prints it.
settings_of() {
    env -u DISPLAY "$1/rimok-render" --print-settings | sed -n 's/^INIPATH=//p'
}

for folder in "$HOME/.local/bin" "$HOME/bin"; do
    mkdir -p "$folder"
    cp "$RIMOK_BUILD_DIR/rimok" "$RIMOK_BUILD_DIR/rimok-render" "$folder/"
    [ "$(settings_of "$folder")" = "$config_ini" ] || fail "$folder: rimok-render reads $(settings_of "$folder")"

    # The unattended run of the program itself: the settings in the config folder are read and saved
    # there, and the folder of programs stays as it was.
    rm -rf "$XDG_CONFIG_HOME/rimok"
    mkdir -p -m 700 "$XDG_CONFIG_HOME/rimok"
    write_settings "$config_ini" "$base" ""
    start_program run at_date "1996-01-15 12:00:00" "$folder/rimok" -e
    wait_for_exit "$run" 20 || fail "$folder: the unattended run did not end"
    [ "$EXIT_CODE" = 0 ] || fail "$folder: the unattended run ended with $EXIT_CODE"
    [ "$(ini_value "$config_ini" MAKDATE)" = 96/01/15 ] || fail "$folder: the run did not save into the config folder"
    [ "$(ls -A "$folder" | tr '\n' ' ')" = "rimok rimok-render " ] || fail "$folder: the run left $(ls -A "$folder")"

    # Given a settings file of the user's beside it, the copy is portable and keeps that one.
    write_settings "$folder/RIMOK.INI" "$base" ""
    [ "$(settings_of "$folder")" = "$folder/RIMOK.INI" ] || fail "$folder with RIMOK.INI: rimok-render reads $(settings_of "$folder")"
    start_program run at_date "1996-02-15 12:00:00" "$folder/rimok" -e
    wait_for_exit "$run" 20 || fail "$folder: the portable run did not end"
    [ "$(ini_value "$folder/RIMOK.INI" MAKDATE)" = 96/02/15 ] || fail "$folder: the portable copy did not save beside itself"
    [ "$(ini_value "$config_ini" MAKDATE)" = 96/01/15 ] || fail "$folder: the portable copy saved into the config folder"
    echo "ok: $folder"
done
pass

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Only the first command-line argument chooses the run, and only when it is a non-empty piece of
# "-e-E". Every case starts with no settings file: an unattended run then stops at the error box at
# once, an interactive one shows its window and waits. The cases run side by side, each copy with a
# runtime folder of its own so that none of them is a second copy.
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
e2e_begin
start_xvfb 1024x768x24
prog=$(program_copy "$E2E_WORK/prog")

# name | unattended? | arguments
cases=(
    "none|0|"
    "other-letter|0|-x"
    "slash|0|/e"
    "double-e|0|-ee"
    "upper-e-dash|0|E-"
    "with-digit|0|-e1"
    "second-only|0|x -e"
    "qt-option-first|0|-reverse -e"
    "lower-v|0|-v"
    "help-second|0|x --help"
    "version-second|0|-x -V"
    "e|1|e"
    "dash|1|-"
    "dash-upper-e|1|-E"
    "dash-e|1|-e"
)

for row in "${cases[@]}"; do
    IFS='|' read -r name unattended arguments <<<"$row"
    mkdir -p "$E2E_WORK/run-$name"
    chmod 0700 "$E2E_WORK/run-$name"
    # Word splitting of $arguments is wanted: "x -e" is two arguments.
    # shellcheck disable=SC2086
    XDG_RUNTIME_DIR="$E2E_WORK/run-$name" start_program "p_${name//-/_}" "$prog" $arguments
done

windows_of() { xdotool search --all --onlyvisible --pid "$1" --name '^RIMOK$' 2>/dev/null | wc -l; }

# Every copy shows its main window; the unattended ones add the error box.
deadline=$((SECONDS + 20))
for row in "${cases[@]}"; do
    IFS='|' read -r name unattended arguments <<<"$row"
    var="p_${name//-/_}"
    pid=${!var}
    want=$((1 + unattended))
    until [ "$(windows_of "$pid")" -ge "$want" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$name ('$arguments'): $(windows_of "$pid") windows, wanted $want"
        sleep 0.05
    done
done
# Give an interactive copy time to show a box it should not show.
sleep 1
for row in "${cases[@]}"; do
    IFS='|' read -r name unattended arguments <<<"$row"
    var="p_${name//-/_}"
    pid=${!var}
    kill -0 "$pid" 2>/dev/null || fail "$name ('$arguments'): ended"
    [ "$(windows_of "$pid")" -eq $((1 + unattended)) ] ||
        fail "$name ('$arguments'): $(windows_of "$pid") windows, wanted $((1 + unattended))"
done
[ ! -e "$E2E_WORK/prog/RIMOK.INI" ] || fail "a settings file was written"
pass

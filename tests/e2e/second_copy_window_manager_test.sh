#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# With a window manager in charge of the focus, a second copy still brings the first copy's main
# window forward: the request goes through the manager (_NET_ACTIVE_WINDOW), not around it.
# shellcheck source=tests/e2e/windows_lib.sh
. "$(dirname "$0")/windows_lib.sh"
e2e_begin
start_xvfb 1024x768x24
start_openbox

prog=$(program_copy "$E2E_WORK/prog")
start_program first "$prog"
main=$(wait_for_window RIMOK 15) || fail "no main window"
start_program other xlogo
other=$(wait_for_window xlogo 10) || fail "xlogo did not start"
xdotool windowactivate --sync "$other"
[ "$(xdotool getactivewindow)" = "$other" ] || fail "could not make xlogo the active window"

start_program second "$prog"
wait_for_exit "$second" 5 || fail "the second copy did not end"
[ "$EXIT_CODE" = 0 ] || fail "the second copy ended with $EXIT_CODE"
active=$(wait_for_output "$main" 2 xdotool getactivewindow) ||
    fail "the active window is $active, not the main window $main"
screenshot "$(artifacts_dir)/activated.png"
kill -0 "$first" 2>/dev/null || fail "the first copy ended"
pass

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A second copy only brings the first copy's main window forward and ends: at once, with exit code 0,
# without reading settings or making a window, whatever its command line. A copy that was killed
# leaves nothing that keeps the next one from starting.
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
e2e_begin
start_xvfb 1024x768x24

first_prog=$(program_copy "$E2E_WORK/first")
start_program first "$first_prog"
main=$(wait_for_window RIMOK 15) || fail "the first copy shows no main window"

# Another client takes the focus away from the first copy.
start_program other xlogo -geometry 200x200+0+0
other=$(wait_for_window xlogo 10) || fail "xlogo did not start"
xdotool windowfocus --sync "$other"
[ "$(xdotool getwindowfocus)" = "$other" ] || fail "could not move the focus away"

# The second copy lives elsewhere, and its settings file is a FIFO: reading it would block forever,
# so ending at all shows that it was never read. "-x" would be an argument of its own.
second_prog=$(program_copy "$E2E_WORK/second")
mkfifo "$E2E_WORK/second/RIMOK.INI"
windows_before=$(xdotool search --name '' | sort)
started=$(now_ms)
start_program second "$second_prog" -x
wait_for_exit "$second" 5 || fail "the second copy did not end"
elapsed=$(($(now_ms) - started))
[ "$EXIT_CODE" = 0 ] || fail "the second copy ended with $EXIT_CODE"
[ "$elapsed" -lt 2000 ] || fail "the second copy took $elapsed ms to end"
kill -0 "$first" 2>/dev/null || fail "the first copy ended too"

# The first copy's main window has the focus now.
focused=$(wait_for_output "$main" 2 xdotool getwindowfocus) ||
    fail "focus is on $focused, not on the main window $main"
[ "$(xdotool search --onlyvisible --name '^RIMOK$' | wc -l)" = 1 ] || fail "more than one RIMOK window"
windows_after=$(xdotool search --name '' | sort)
new_windows=$(comm -13 <(echo "$windows_before") <(echo "$windows_after"))
[ -z "$new_windows" ] || fail "the second copy made windows: $new_windows"
[ -z "$(ls -A "$E2E_WORK/second" | grep -v -x -e rimok -e RIMOK.INI)" ] || fail "the second copy wrote files"
[ -p "$E2E_WORK/second/RIMOK.INI" ] || fail "the second copy replaced the settings file"
[ ! -e "$E2E_WORK/first/RIMOK.INI" ] || fail "a settings file was written"

# The same display under other names is still the same display: each spelling only hands over.
for spelling in "$DISPLAY.0" "unix$DISPLAY" "unix$DISPLAY.0"; do
    xdotool windowfocus --sync "$other"
    DISPLAY=$spelling start_program spelled "$second_prog"
    wait_for_exit "$spelled" 5 || fail "a second copy on $spelling did not end"
    [ "$EXIT_CODE" = 0 ] || fail "a second copy on $spelling ended with $EXIT_CODE"
    focused=$(wait_for_output "$main" 2 xdotool getwindowfocus) ||
        fail "a second copy on $spelling left the focus on $focused"
done
[ "$(xdotool search --onlyvisible --name '^RIMOK$' | wc -l)" = 1 ] || fail "another spelling made a window"
[ "$(find "$XDG_RUNTIME_DIR" -name 'rimok-*.lock' | wc -l)" = 1 ] || fail "another spelling took a lock"

# Killed: the lock and the socket stay behind. The next copy clears them and runs as the first.
kill -KILL "$first"
wait "$first" 2>/dev/null || true
[ -n "$(ls "$XDG_RUNTIME_DIR"/rimok-*.lock 2>/dev/null)" ] || fail "no lock file was left to clear"
start_program again "$first_prog"
again_main=$(wait_for_window RIMOK 15) || fail "after a killed copy, the next one shows no window"
sleep 1
kill -0 "$again" 2>/dev/null || fail "after a killed copy, the next one ended"
start_program third "$second_prog"
wait_for_exit "$third" 5 || fail "a second copy of the new first copy did not end"
[ "$EXIT_CODE" = 0 ] || fail "that second copy ended with $EXIT_CODE"
[ "$(xdotool getwindowfocus)" = "$again_main" ] || fail "the new first copy was not activated"
kill "$again"
wait "$again" 2>/dev/null || true

# Without a runtime folder from the session, a folder of our own under the temporary folder.
mkdir -p "$E2E_WORK/tmp"
private="$E2E_WORK/tmp/rimok-$(id -u)"
# An empty XDG_RUNTIME_DIR counts as none.
XDG_RUNTIME_DIR="" TMPDIR="$E2E_WORK/tmp" start_program fallback "$first_prog"
wait_for_window RIMOK 15 >/dev/null || fail "without XDG_RUNTIME_DIR: no window"
[ "$(stat -c %a "$private")" = 700 ] || fail "the private folder is not 0700"
[ -S "$(ls "$private"/rimok-*.socket)" ] || fail "no socket in the private folder"
XDG_RUNTIME_DIR="" TMPDIR="$E2E_WORK/tmp" start_program late "$second_prog"
wait_for_exit "$late" 5 || fail "without XDG_RUNTIME_DIR: the second copy did not end"
[ "$EXIT_CODE" = 0 ] || fail "without XDG_RUNTIME_DIR: the second copy ended with $EXIT_CODE"
kill -0 "$fallback" 2>/dev/null || fail "without XDG_RUNTIME_DIR: the first copy ended"
kill "$fallback"
wait "$fallback" 2>/dev/null || true

# A runtime folder that others can write is passed over for the private one, with a warning.
mkdir -p "$E2E_WORK/shared"
chmod 1777 "$E2E_WORK/shared"
XDG_RUNTIME_DIR="$E2E_WORK/shared" TMPDIR="$E2E_WORK/tmp" start_program shared "$first_prog"
wait_for_window RIMOK 15 >/dev/null || fail "with a shared XDG_RUNTIME_DIR: no window"
grep -q "XDG_RUNTIME_DIR is passed over.*mode is not 0700" "$E2E_WORK/shared.log" ||
    fail "no warning about the shared runtime folder: $(cat "$E2E_WORK/shared.log")"
[ -z "$(ls -A "$E2E_WORK/shared")" ] || fail "the lock or socket went into the shared folder"
[ -S "$(ls "$private"/rimok-*.socket)" ] || fail "no socket in the private folder"
kill "$shared"
wait "$shared" 2>/dev/null || true

# What a lock file holds never decides: junk in it (no copy holding it) keeps no one out.
lock="$XDG_RUNTIME_DIR/rimok-$(id -u)-x11-${DISPLAY#:}.lock"
printf 'junk\n\001' >"$lock"
start_program after_junk "$first_prog"
wait_for_window RIMOK 15 >/dev/null || fail "a junk lock file kept the first copy from starting"
kill "$after_junk"
wait "$after_junk" 2>/dev/null || true

# Held by a process that never answers: the second copy says so and ends with 1.
start_program holder flock "$lock" sleep 30
wait_for_output yes 5 sh -c "[ -e '$lock' ] && echo yes" >/dev/null || fail "flock did not take the lock"
sleep 0.2
started=$(now_ms)
start_program unanswered "$second_prog"
wait_for_exit "$unanswered" 10 || fail "a second copy without an answer did not end"
[ "$EXIT_CODE" = 1 ] || fail "a second copy without an answer ended with $EXIT_CODE, not 1"
grep -q "did not answer" "$E2E_WORK/unanswered.log" || fail "it did not say so: $(cat "$E2E_WORK/unanswered.log")"
[ $(($(now_ms) - started)) -lt 5000 ] || fail "it waited more than 5 s"
pass

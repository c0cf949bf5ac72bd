#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A plain start says nothing on stderr: with the session's runtime folder, and without one (a root
# shell, su, a bare container), where Qt would note that it falls back to a folder of its own.
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
e2e_begin
start_xvfb 1024x768x24
prog=$(program_copy "$E2E_WORK/prog")
mkdir -p "$E2E_WORK/tmp"

for runtime in session none; do
    if [ "$runtime" = none ]; then
        env -u XDG_RUNTIME_DIR TMPDIR="$E2E_WORK/tmp" "$prog" >"$E2E_WORK/$runtime.out" 2>"$E2E_WORK/$runtime.err" &
    else
        "$prog" >"$E2E_WORK/$runtime.out" 2>"$E2E_WORK/$runtime.err" &
    fi
    pid=$!
    E2E_PIDS+=("$pid")
    wait_for_window RIMOK 15 >/dev/null || fail "$runtime: no main window"
    # Let the window settle: notes come at start, but also when it is first painted.
    sleep 1
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    [ ! -s "$E2E_WORK/$runtime.err" ] || fail "$runtime runtime folder: stderr says: $(cat "$E2E_WORK/$runtime.err")"
    [ ! -s "$E2E_WORK/$runtime.out" ] || fail "$runtime runtime folder: stdout says: $(cat "$E2E_WORK/$runtime.out")"
    wait_for_output "" 5 xdotool search --onlyvisible --name '^RIMOK$' >/dev/null || fail "$runtime: the window stays"
done
[ -d "$E2E_WORK/tmp/rimok-$(id -u)" ] || fail "without a runtime folder the program made no folder of its own"
pass

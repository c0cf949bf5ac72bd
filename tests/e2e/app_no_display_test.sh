#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Without a display the program says so and ends with exit code 1, instead of Qt's abort and its advice
# to reinstall: no display variable at all, and a display that cannot be opened.
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
e2e_begin
prog=$(program_copy "$E2E_WORK/prog")

check_run() {
    local name=$1 expected=$2
    shift 2
    local code=0
    "$@" "$prog" >"$E2E_WORK/$name.out" 2>"$E2E_WORK/$name.err" </dev/null || code=$?
    [ "$code" -eq 1 ] || fail "$name: exit code $code, not 1: $(cat "$E2E_WORK/$name.err")"
    grep -qF "rimok: $expected" "$E2E_WORK/$name.err" || fail "$name: stderr lacks '$expected': $(cat "$E2E_WORK/$name.err")"
    ! grep -qi "reinstall" "$E2E_WORK/$name.err" || fail "$name: stderr advises reinstalling"
    [ ! -s "$E2E_WORK/$name.out" ] || fail "$name: stdout says: $(cat "$E2E_WORK/$name.out")"
}

check_run unset "no display to show the window on" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
# A display number no server listens on.
check_run unreachable "cannot open the display" env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:65000
pass

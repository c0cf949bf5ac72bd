#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# -h, --help, -V and --version print and end with exit code 0 before anything else: with no display at
# all, and beside a running first copy, whose lock they leave as it was and which they neither hand
# over to nor bring forward.
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
e2e_begin
prog=$(program_copy "$E2E_WORK/prog")
version=$(sed -n 's/^project(rimok VERSION \([0-9.]*\) .*/\1/p' "$RIMOK_SOURCE_DIR/CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"

# check_answer ARGUMENT: stdout as the argument asks, stderr empty, exit code 0, at once.
check_answer() {
    local argument=$1
    start_program answer "$prog" "$argument"
    wait_for_exit "$answer" 5 || fail "$argument: did not end"
    [ "$EXIT_CODE" = 0 ] || fail "$argument: exit code $EXIT_CODE"
    local out
    out=$(cat "$E2E_WORK/answer.log")
    case $argument in
    -V | --version) [ "$out" = "rimok $version" ] || fail "$argument printed: $out" ;;
    *)
        grep -q '^usage: rimok \[-e | --daily\]$' <<<"$out" || fail "$argument printed no usage line: $out"
        for option in -e -h --help -V --version; do
            grep -q -- " $option[ ,]" <<<"$out" || fail "$argument: the help does not name $option"
        done
        ;;
    esac
}

# No display: the answer comes before Qt would need one.
unset DISPLAY
for argument in -h --help -V --version; do
    check_answer "$argument"
done
[ -z "$(ls -A "$XDG_RUNTIME_DIR")" ] || fail "without a display the runtime folder holds: $(ls -A "$XDG_RUNTIME_DIR")"
[ ! -e "$E2E_WORK/prog/RIMOK.INI" ] || fail "a settings file was written"

# Beside a running first copy, with the focus on another client.
start_xvfb 1024x768x24
start_program first "$prog"
main=$(wait_for_window RIMOK 15) || fail "the first copy shows no main window"
start_program other xlogo -geometry 200x200+0+0
other=$(wait_for_window xlogo 10) || fail "xlogo did not start"
xdotool windowfocus --sync "$other"
lock=$(ls "$XDG_RUNTIME_DIR"/rimok-*.lock) || fail "the first copy holds no lock"
lock_before=$(stat -c '%i %Y %s' "$lock")$(cat "$lock")
runtime_before=$(ls -A "$XDG_RUNTIME_DIR")
windows_before=$(xdotool search --name '' | sort)
for argument in -h --help -V --version; do
    check_answer "$argument"
done
[ "$(stat -c '%i %Y %s' "$lock")$(cat "$lock")" = "$lock_before" ] || fail "the lock file was touched"
[ "$(ls -A "$XDG_RUNTIME_DIR")" = "$runtime_before" ] || fail "the runtime folder changed: $(ls -A "$XDG_RUNTIME_DIR")"
[ "$(xdotool search --name '' | sort)" = "$windows_before" ] || fail "a window came or went"
sleep 0.5
[ "$(xdotool getwindowfocus)" = "$other" ] || fail "the first copy was brought forward"
kill -0 "$first" 2>/dev/null || fail "the first copy ended"

# The first copy still keeps a plain second copy out and comes forward for it.
start_program second "$prog"
wait_for_exit "$second" 5 || fail "a second copy did not end"
[ "$EXIT_CODE" = 0 ] || fail "the second copy ended with $EXIT_CODE"
focused=$(wait_for_output "$main" 2 xdotool getwindowfocus) || fail "focus is on $focused, not on $main"
pass

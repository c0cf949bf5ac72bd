#!/bin/bash
# The three windows under a real X server: clicks at the designed places open the right windows, at
# their designed places and client sizes, with their titles; the close button ends the program.
# With RIMOK_SCREENSHOT_DIR set, screenshots of each window are saved there.
set -euo pipefail

: "${RIMOK_BUILD_DIR:?}" "${RIMOK_SOURCE_DIR:?}"
program="$RIMOK_BUILD_DIR/rimok"
if grep -q "Placeholder entry point" "$RIMOK_SOURCE_DIR/app/main.cpp" 2>/dev/null; then
    echo "skipped: this build's entry point makes no windows yet"
    exit 0
fi

work=$(mktemp -d)
xvfb_pid=""
rimok_pid=""
cleanup() {
    [ -n "$rimok_pid" ] && kill "$rimok_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A free display of our own; the server writes its number once it is ready.
exec {display_fd}>"$work/display"
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" HOME="$work" RIMOK_INI="$work/RIMOK.INI" QT_QPA_PLATFORM=xcb
unset XDG_CURRENT_DESKTOP WAYLAND_DISPLAY

# The visible window whose title is exactly $1, letter case included (xdotool's own search ignores
# case, and the message dialog's "rimok" must not be taken for the main window's "RIMOK").
window_titled() {
    local id
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# Prints "x y width height" of the visible window whose title is $1, waiting for it.
window_geometry() {
    local title=$1 id=""
    for _ in $(seq 100); do
        id=$(window_titled "$title") && break
        sleep 0.1
    done
    [ -n "$id" ] || fail "no window titled '$title'"
    xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
        /^  Width/ {w=$2} /^  Height/ {h=$2} END {print x, y, w, h}'
}

# Waits until no visible window has the title $1.
window_gone() {
    for _ in $(seq 50); do
        window_titled "$1" >/dev/null || return 0
        sleep 0.1
    done
    fail "window '$1' is still shown"
}

expect_geometry() {
    local title=$1 expected=$2 actual
    actual=$(window_geometry "$title")
    [ "$actual" = "$expected" ] || fail "'$title' at '$actual', expected '$expected'"
    echo "ok: '$title' at $actual"
}

shot() {
    [ -n "${RIMOK_SCREENSHOT_DIR:-}" ] || return 0
    sleep 0.5
    import -window root -crop "$2" +repage "$RIMOK_SCREENSHOT_DIR/$1.png"
}

click() {
    xdotool mousemove "$1" "$2" click 1
}

"$program" >"$work/rimok.log" 2>&1 &
rimok_pid=$!

# The main window, centred on the 1024 x 768 screen.
main_x=$(((1024 - 385) / 2))
main_y=$(((768 - 279) / 2))
expect_geometry RIMOK "$main_x $main_y 385 279"
shot main-window "385x279+$main_x+$main_y"

# The make button with no base picture chosen: the message dialog.
click $((main_x + 16 + 48 + 25)) $((main_y + 8 + 36 + 17))
read -r mx my mw mh < <(window_geometry rimok)
[ "$mx $my" = "$(((1024 - mw) / 2)) $(((768 - mh) / 2))" ] || fail "message dialog not centred: $mx $my, ${mw}x$mh"
echo "ok: message dialog centred at $mx $my, ${mw}x$mh"
shot message-dialog "${mw}x$mh+$mx+$my"
xdotool key Return
window_gone rimok

# The holiday button: the holiday dialog at its place; May shows its fixed holidays; CLOSE closes it.
click $((main_x + 192 + 46)) $((main_y + 164 + 10))
expect_geometry "休日を追加設定する" "313 210 457 65"
click $((313 + 12 + 36 * 4 + 18)) $((210 + 8 + 10))
shot holiday-dialog "457x65+313+210"
click $((313 + 384 + 30)) $((210 + 36 + 10))
window_gone "休日を追加設定する"

# The name label: the about dialog at its place; Enter presses its OK button.
click $((main_x + 52 + 38)) $((main_y + 250 + 11))
expect_geometry "RIMOKについて" "353 317 387 177"
shot about-dialog "387x177+353+317"
xdotool key Return
window_gone "RIMOKについて"

# The logo opens the same dialog.
click $((main_x + 24 + 14)) $((main_y + 248 + 13))
expect_geometry "RIMOKについて" "353 317 387 177"
xdotool key Return
window_gone "RIMOKについて"

# The close button ends the program, with exit code 0.
click $((main_x + 284 + 42)) $((main_y + 250 + 10))
for _ in $(seq 50); do
    kill -0 "$rimok_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$rimok_pid" 2>/dev/null; then
    fail "the close button did not end the program"
fi
status=0
wait "$rimok_pid" || status=$?
rimok_pid=""
[ "$status" -eq 0 ] || fail "exit code $status: $(cat "$work/rimok.log")"
[ ! -e "$RIMOK_INI" ] || fail "the settings file was written"
echo "ok: closed with exit code 0, nothing saved"

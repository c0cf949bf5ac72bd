#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the program leaves in the user's folders: the settings file and the pictures, nothing else.
# The unattended run, then the window with its open dialog and colour dialog used and closed (a
# custom colour added), with the settings in the config folder as for an installed copy. Qt's own
# dialogs would keep their state in ~/.config/QtProject.conf, a file every Qt program shares.
# shellcheck source=tests/e2e/windows_lib.sh
. "$(dirname "$0")/windows_lib.sh"
e2e_begin
start_xvfb 1024x768x24
# The window manager keeps its log elsewhere: only the program's files are counted.
XDG_CACHE_HOME=$E2E_WORK/wm-cache start_openbox

export XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache" XDG_STATE_HOME="$HOME/.local/state"
ini=$XDG_CONFIG_HOME/rimok/RIMOK.INI
mkdir -p -m 700 "$XDG_CONFIG_HOME/rimok"
mkdir -p "$E2E_WORK/pictures"
base=$E2E_WORK/pictures/SEA.BMP
make_bmp "$base" 1024x768 '#204060'
write_settings "$ini" "$base" ""

# Every file under the user's home, the runtime folder and the pictures' folder, but the sockets
# and locks of a run still going.
files() { find "$HOME" "$XDG_RUNTIME_DIR" "$E2E_WORK/pictures" -type f | sort; }
expected=$(printf '%s\n' "$ini" "$E2E_WORK/pictures/RIMOK00.BMP" "$base" | sort)

start_program unattended at_date "1996-01-15 12:00:00" "$RIMOK_BUILD_DIR/rimok" -e
wait_for_exit "$unattended" 20 || fail "the unattended run did not end"
[ "$EXIT_CODE" = 0 ] || fail "the unattended run ended with $EXIT_CODE"
[ "$(ini_value "$ini" MAKDATE)" = 96/01/15 ] || fail "the unattended run made no wallpaper"
[ "$(files)" = "$expected" ] || fail "the unattended run left other files: $(comm -13 <(echo "$expected") <(files))"
echo "ok: the unattended run wrote only the settings and the picture"

# Clicks at X,Y in the main window until the program shows a window other than the main window;
# prints its id. A click that comes while the dialog before is still ending is lost, so it is
# repeated; once a dialog is open the main window takes no clicks.
open_dialog() {
    local x=$1 y=$2 pid=$3 main=$4 tries id deadline
    for tries in 1 2 3 4 5; do
        click "$x" "$y"
        deadline=$((SECONDS + 3))
        while [ "$SECONDS" -lt "$deadline" ]; do
            id=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -v -x "$main" | head -n 1 || true)
            [ -n "$id" ] && { echo "$id"; return 0; }
            sleep 0.05
        done
    done
    return 1
}

start_program window "$RIMOK_BUILD_DIR/rimok"
read -r main_x main_y _ _ < <(window_geometry RIMOK)
main=$(window_titled RIMOK)
# The base picture button: the open dialog, left with Escape.
dialog=$(open_dialog $((main_x + 16 + 36)) $((main_y + 222 + 10)) "$window" "$main") ||
    fail "the open dialog did not open"
xdotool windowactivate --sync "$dialog" key Escape
wait_for_output "" 5 sh -c "xdotool search --onlyvisible --pid $window | grep -v -x $main" >/dev/null ||
    fail "the open dialog did not close"
# The ordinary day's colour button: the colour dialog; a custom colour added (Alt+A), then Escape.
dialog=$(open_dialog $((main_x + 176 + 28 + 30)) $((main_y + 4 + 44 + 10)) "$window" "$main") ||
    fail "the colour dialog did not open"
xdotool windowactivate --sync "$dialog" key alt+a key Escape
wait_for_output "" 5 sh -c "xdotool search --onlyvisible --pid $window | grep -v -x $main" >/dev/null ||
    fail "the colour dialog did not close"
click $((main_x + 284 + 42)) $((main_y + 250 + 10))
wait_for_exit "$window" 5 || fail "the close button did not end the program"
[ "$EXIT_CODE" = 0 ] || fail "the window ended with $EXIT_CODE"
[ ! -e "$XDG_CONFIG_HOME/QtProject.conf" ] || fail "QtProject.conf was written: $(cat "$XDG_CONFIG_HOME/QtProject.conf")"
[ "$(files)" = "$expected" ] || fail "the window left other files: $(comm -13 <(echo "$expected") <(files))"
pass "the unattended run and the window wrote only the settings and the picture"

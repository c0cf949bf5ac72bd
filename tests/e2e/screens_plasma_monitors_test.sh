#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# KDE Plasma on an X server of three monitors, the primary not at 0,0: plasmashell shows on each
# screen's desktop that monitor's own picture, pixel for pixel, the strip only on the primary; and a
# make of the next day replaces all three.
. "$(dirname "$0")/desktop_bus.sh"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/monitors_lib.sh"
heavy_desktop
e2e_begin_on_bus
for tool in Xorg xrandr plasmashell gdbus xwd convert compare; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
start_xorg_monitors 1920x1080+0+360 '2560x1440+1920+0*' 1280x1024+4480+416
dbus-update-activation-environment DISPLAY
export XDG_DATA_HOME="$E2E_WORK/data" XDG_CURRENT_DESKTOP=KDE
RENDER="$RIMOK_BUILD_DIR/rimok-render"
mkdir -p "$E2E_WORK/pictures"
BASE="$E2E_WORK/pictures/base.bmp"
detailed_base "$BASE"
write_settings "$E2E_WORK/RIMOK.INI" "$BASE" ""

QT_QPA_PLATFORM=xcb plasmashell >"$E2E_WORK/plasmashell.log" 2>&1 &
E2E_PIDS+=($!)
# The shell answers before its desktops exist; one desktop for each screen.
wait_for_output "('3',)" 60 gdbus call --session -d org.kde.plasmashell -o /PlasmaShell \
    -m org.kde.PlasmaShell.evaluateScript 'print(desktops().length)' >/dev/null ||
    fail "plasmashell made no desktop for each of the three screens"

differing() { { compare -metric AE "$1" "$2" null: 2>&1 || true; } | cut -d' ' -f1; }
# A monitor W x H at X,Y as the screen shows it and as it should, without the bottom rows, where a
# panel may stand.
shown_part() { convert "$E2E_WORK/root.png" -crop "$1x$(($2 - 100))+$3+$4" +repage "$E2E_WORK/shown.png"; }
expected_part() { convert "$1" -crop "$2x$(($3 - 100))+0+0" +repage "$E2E_WORK/expected.png"; }
# Waits up to ten seconds for every monitor to show its picture: the primary the strip's, the others
# their own.
shows_each() {
    local strip=$1 _ monitor
    for _ in $(seq 50); do
        xwd -root -silent | convert xwd:- "$E2E_WORK/root.png"
        local all=yes
        for monitor in "2560 1440 1920 0 $strip" "1920 1080 0 360 $XDG_DATA_HOME/rimok/monitor-DUMMY0.bmp" \
            "1280 1024 4480 416 $XDG_DATA_HOME/rimok/monitor-DUMMY2.bmp"; do
            read -r w h x y picture <<<"$monitor"
            shown_part "$w" "$h" "$x" "$y"
            expected_part "$picture" "$w" "$h"
            [ "$(differing "$E2E_WORK/shown.png" "$E2E_WORK/expected.png")" = 0 ] || { all=no; break; }
        done
        [ "$all" = yes ] && return 0
        sleep 0.2
    done
    fail "Plasma does not show the $w x $h monitor's own picture at $x,$y"
}

"$RENDER" --ini "$E2E_WORK/RIMOK.INI" --date 2026-12-21 --install || fail "rimok-render --install on Plasma"
shows_each "$E2E_WORK/pictures/RIMOK00.BMP"
# The strip is the primary's alone: the other monitors show the base fitted to them, no strip.
for size in 1920x1080 1280x1024; do
    sed 's/^PRNTPOS=1/PRNTPOS=99/' "$E2E_WORK/RIMOK.INI" >"$E2E_WORK/bare.ini"
    "$RENDER" --ini "$E2E_WORK/bare.ini" --base "$BASE" --out "$E2E_WORK/bare-$size.bmp" --screen "$size"
done
[ "$(differing "$XDG_DATA_HOME/rimok/monitor-DUMMY0.bmp" "$E2E_WORK/bare-1920x1080.bmp")" = 0 ] &&
    [ "$(differing "$XDG_DATA_HOME/rimok/monitor-DUMMY2.bmp" "$E2E_WORK/bare-1280x1024.bmp")" = 0 ] ||
    fail "the other monitors' pictures are not the base fitted to them"
convert "$E2E_WORK/root.png" -resize 25% "$(artifacts_dir)/plasma-three-monitors.png"

# The next day: every screen loads its new picture, though each was shown under a name before.
cp "$E2E_WORK/pictures/RIMOK00.BMP" "$E2E_WORK/first.bmp"
"$RENDER" --ini "$E2E_WORK/RIMOK.INI" --date 2026-12-22 --install || fail "the second install on Plasma"
[ "$(differing "$E2E_WORK/first.bmp" "$E2E_WORK/pictures/RIMOK00.BMP")" != 0 ] || fail "the next day's strip is the same"
shows_each "$E2E_WORK/pictures/RIMOK00.BMP"
pass

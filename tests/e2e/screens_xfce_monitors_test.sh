#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# XFCE on an X server of three monitors: in a real xfconfd each monitor's backdrops name its own
# picture, found by the connector in the property; a backdrop of a monitor by number or of one not
# attached gets the strip's.
. "$(dirname "$0")/desktop_bus.sh"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/monitors_lib.sh"
e2e_begin_on_bus
for tool in Xorg xrandr xfconf-query convert; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
start_xorg_monitors 1920x1080+0+360 '2560x1440+1920+0*' 1280x1024+4480+416
export XDG_DATA_HOME="$E2E_WORK/data" XDG_CURRENT_DESKTOP=XFCE
mkdir -p "$E2E_WORK/pictures"
BASE="$E2E_WORK/pictures/base.bmp"
detailed_base "$BASE"
write_settings "$E2E_WORK/RIMOK.INI" "$BASE" ""

backdrop() { echo "/backdrop/screen0/monitor$1/workspace$2/last-image"; }
for monitor in DUMMY0 DUMMY1 DUMMY2 0 HDMI-9; do
    for workspace in 0 1; do
        xfconf-query -c xfce4-desktop -p "$(backdrop "$monitor" "$workspace")" -n -t string -s /usr/share/old.png
    done
done
"$RIMOK_BUILD_DIR/rimok-render" --ini "$E2E_WORK/RIMOK.INI" --date 2026-12-21 --install ||
    fail "rimok-render --install on XFCE"
strip="$E2E_WORK/pictures/RIMOK00.BMP"
for monitor in DUMMY0:"$XDG_DATA_HOME/rimok/monitor-DUMMY0.bmp" DUMMY1:"$strip" \
    DUMMY2:"$XDG_DATA_HOME/rimok/monitor-DUMMY2.bmp" 0:"$strip" HDMI-9:"$strip"; do
    for workspace in 0 1; do
        shown=$(xfconf-query -c xfce4-desktop -p "$(backdrop "${monitor%%:*}" "$workspace")")
        [ "$shown" = "${monitor#*:}" ] || fail "monitor ${monitor%%:*}, workspace $workspace: $shown"
        [ -f "$shown" ] || fail "$shown is not there"
    done
done
pass

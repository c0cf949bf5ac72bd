#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# LXDE and LXQt for real: the file managers that draw their desktops show the picture, and the new one
# under the same name; with their desktop not running the result says so instead of passing silently
# (pcmanfm-qt) or hanging (pcmanfm).
. "$(dirname "$0")/desktop_bus.sh"
. "$(dirname "$0")/desktop_lib.sh"
heavy_desktop
need pcmanfm pcmanfm-qt Xvfb xwd convert
start_xvfb 320x200
export HOME=$SCRATCH/home XDG_DATA_HOME=$SCRATCH/data
mkdir -p "$HOME"
PICTURE="$SCRATCH/RIMOK00.BMP"
on() {
    install_with XDG_CURRENT_DESKTOP="$1" DISPLAY="$DISPLAY" DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
        XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" XDG_DATA_HOME="$XDG_DATA_HOME"
}
wait_for_window() {
    local _
    for _ in $(seq 100); do
        [ "$(xwininfo -root -children | grep -c '^ *0x')" -gt 0 ] && return 0
        sleep 0.1
    done
}

# The session starts the desktops with their profiles; a real LXQt ships its default settings, which
# a bare pcmanfm-qt does not read by itself.
mkdir -p "$XDG_CONFIG_HOME/pcmanfm-qt/lxqt"
cp /usr/share/pcmanfm-qt/lxqt/settings.conf "$XDG_CONFIG_HOME/pcmanfm-qt/lxqt/"
for desktop in LXDE LXQt; do
    make_bmp "$PICTURE" 320x200 xc:red
    out=$(on $desktop) && fail "$desktop without its desktop reported: $out"
    expect_eq "$out" Failed "$desktop without its desktop running"

    case $desktop in
        LXDE) pcmanfm --desktop --profile LXDE >"$SCRATCH/lxde.log" 2>&1 & ;;
        LXQt) pcmanfm-qt --desktop --profile=lxqt >"$SCRATCH/lxqt.log" 2>&1 & ;;
    esac
    pid=$!
    wait_for_window
    sleep 1
    # Both put icons (home, trash, whatever the volume monitor offers) in the top rows.
    region=320x60+0+140
    for pattern in gradient:red-blue gradient:green-yellow gradient:white-black; do
        make_bmp "$PICTURE" 320x200 "$pattern"
        out=$(on $desktop) || fail "$desktop ($pattern): $out"
        screen_shows "$PICTURE" "$region" || fail "$desktop does not show $pattern"
    done
    kill "$pid"
    wait "$pid" 2>/dev/null || true
done
echo PASS

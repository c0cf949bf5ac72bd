#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Budgie for real: budgie-wm draws the picture from GNOME's key, and the next picture made under the
# same name, which it shows only because each is handed over under a name it has never shown.
. "$(dirname "$0")/desktop_bus.sh"
. "$(dirname "$0")/desktop_lib.sh"
heavy_desktop
need budgie-wm dbus-daemon Xvfb xwd convert
start_session 320x200
start_system_bus
XDG_CURRENT_DESKTOP=Budgie:GNOME budgie-wm --x11 --replace >"$SCRATCH/budgie-wm.log" 2>&1 &
CLEANUPS+=("kill $!")
export XDG_DATA_HOME=$SCRATCH/data

PICTURE="$SCRATCH/RIMOK00.BMP"
for pattern in gradient:red-blue gradient:green-yellow gradient:white-black; do
    make_bmp "$PICTURE" 320x200 "$pattern"
    out=$(install_with XDG_CURRENT_DESKTOP=Budgie:GNOME DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
        XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" XDG_DATA_HOME="$XDG_DATA_HOME") ||
        fail "install ($pattern): $out"
    # The window manager needs a moment to come up the first time.
    for _ in 1 2 3; do screen_shows "$PICTURE" && break; done
    same_pixels "$SCRATCH/shot.png" "$PICTURE" || fail "budgie-wm does not show $pattern"
done
echo PASS

#!/usr/bin/env bash
# Budgie for real: budgie-wm draws the picture from GNOME's key, and the next picture made under the
# same name, which it shows only because it is handed over under the other of two names.
. "$(dirname "$0")/desktop_bus.sh"
. "$(dirname "$0")/desktop_lib.sh"
heavy_desktop
need budgie-wm dbus-daemon Xvfb xwd convert
start_xvfb 320x200
dbus-update-activation-environment DISPLAY
export HOME=$SCRATCH/home
mkdir -p "$HOME"
# The window manager gives up without a system bus; a private one is enough.
dbus-daemon --session --fork --address="unix:path=$SCRATCH/system_bus" --print-pid=4 4>"$SCRATCH/system_bus.pid"
CLEANUPS+=("kill $(cat "$SCRATCH/system_bus.pid")")
DBUS_SYSTEM_BUS_ADDRESS="unix:path=$SCRATCH/system_bus" XDG_CURRENT_DESKTOP=Budgie:GNOME \
    budgie-wm --x11 --replace >"$SCRATCH/budgie-wm.log" 2>&1 &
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

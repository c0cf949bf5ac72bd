#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# XFCE for real: xfdesktop draws the picture, and draws the new one put under the same name.
. "$(dirname "$0")/desktop_bus.sh"
. "$(dirname "$0")/desktop_lib.sh"
heavy_desktop
need xfdesktop xfconf-query Xvfb xwd convert
start_xvfb 320x200
mkdir -p "$SCRATCH/home"

# No desktop icons: only the picture is on the screen to compare.
xfconf-query -c xfce4-desktop -p /desktop-icons/style -n -t int -s 0
HOME=$SCRATCH/home xfdesktop --disable-wm-check >"$SCRATCH/xfdesktop.log" 2>&1 &
CLEANUPS+=("kill $!")
for _ in $(seq 100); do
    xfconf-query -c xfce4-desktop -l 2>/dev/null | grep '/last-image$' >/dev/null && break
    sleep 0.1
done

PICTURE="$SCRATCH/RIMOK00.BMP"
for pattern in gradient:red-blue gradient:green-yellow; do
    make_bmp "$PICTURE" 320x200 "$pattern"
    out=$(install_with XDG_CURRENT_DESKTOP=XFCE DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
        XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR") || fail "install ($pattern): $out"
    screen_shows "$PICTURE" || fail "xfdesktop does not show $pattern"
done
echo PASS

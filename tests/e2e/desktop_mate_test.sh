#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# MATE for real: caja draws the desktop from org.mate.background, and reloads a new picture under the
# same name.
. "$(dirname "$0")/desktop_bus.sh"
. "$(dirname "$0")/desktop_lib.sh"
heavy_desktop
need caja gsettings Xvfb xwd convert
start_session 320x200
# The picture at its own size.
gsettings set org.mate.background picture-options stretched
caja -n --force-desktop >"$SCRATCH/caja.log" 2>&1 &
CLEANUPS+=("kill $!")
sleep 2

PICTURE="$SCRATCH/RIMOK00.BMP"
for pattern in gradient:red-blue gradient:green-yellow; do
    make_bmp "$PICTURE" 320x200 "$pattern"
    out=$(install_with XDG_CURRENT_DESKTOP=MATE DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
        XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR") || fail "install ($pattern): $out"
    # The icons take the top rows.
    screen_shows "$PICTURE" 320x28+0+172 || fail "caja does not show $pattern"
done
echo PASS

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# GNOME for real: gnome-shell draws the picture from its key, and the new picture under the same name.
. "$(dirname "$0")/desktop_bus.sh"
. "$(dirname "$0")/desktop_lib.sh"
heavy_desktop
need gnome-shell dbus-daemon gdbus xdotool Xvfb xwd convert
start_session 320x200
start_system_bus
# The unsafe mode, which is there for tests, lets the shell answer what it shows (Eval).
XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=x11 \
    gnome-shell --x11 --replace --unsafe-mode >"$SCRATCH/gnome-shell.log" 2>&1 &
CLEANUPS+=("kill $!")
shell_says() {
    gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m org.gnome.Shell.Eval "$1" 2>/dev/null |
        grep -F "(true, '$2')" >/dev/null
}
# It starts in the overview; leave it for the desktop once it is up, which a busy machine delays.
for _ in $(seq 300); do
    shell_says "Main.layoutManager._startingUp" false && break
    sleep 0.1
done
for _ in $(seq 50); do
    xdotool key Escape
    sleep 0.2
    shell_says "Main.overview.visible" false && break
done
shell_says "Main.overview.visible" false || fail "gnome-shell stays in its overview"

PICTURE="$SCRATCH/RIMOK00.BMP"
for pattern in gradient:red-blue gradient:green-yellow; do
    make_bmp "$PICTURE" 320x200 "$pattern"
    out=$(install_with XDG_CURRENT_DESKTOP=GNOME DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
        XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR") || fail "install ($pattern): $out"
    # The top bar and a notification about the privileged user take the top rows.
    screen_shows "$PICTURE" 320x60+0+140 || fail "gnome-shell does not show $pattern"
done
echo PASS

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cinnamon for real: the whole session (cinnamon-session starts the shell and its settings daemons)
# shows the picture from Cinnamon's key, and the next picture made under the same name.
. "$(dirname "$0")/desktop_bus.sh"
. "$(dirname "$0")/desktop_lib.sh"
heavy_desktop
need cinnamon-session cinnamon Xorg dbus-daemon dbus-update-activation-environment xwd convert
# The shell's window manager refuses a screen without a refresh rate, as Xvfb's is; Xorg's dummy
# driver gives one with a real mode. Its smallest clock rules out a smaller screen. The server leaves
# the machine's keyboards and mice alone.
cat >"$SCRATCH/xorg.conf" <<'EOF'
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "card"
    Driver "dummy"
    VideoRam 16384
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5-100
    VertRefresh 10-100
    Modeline "640x400" 19.52 640 648 712 784 400 401 404 415 -HSync +Vsync
EndSection
Section "Screen"
    Identifier "screen"
    Device "card"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "640x400"
        Virtual 640 400
    EndSubSection
EndSection
EOF
exec 3>"$SCRATCH/display"
Xorg -displayfd 3 -config "$SCRATCH/xorg.conf" -logfile "$SCRATCH/xorg.log" -noreset -nolisten tcp \
    >"$SCRATCH/xorg.out" 2>&1 &
CLEANUPS+=("kill $!")
for _ in $(seq 100); do [ -s "$SCRATCH/display" ] && break; sleep 0.1; done
exec 3>&-
[ -s "$SCRATCH/display" ] || fail "Xorg does not start: $(tail -5 "$SCRATCH/xorg.out")"
DISPLAY=:$(cat "$SCRATCH/display")
export DISPLAY
dbus-update-activation-environment DISPLAY
export HOME=$SCRATCH/home
mkdir -p "$HOME"
start_system_bus

XDG_CURRENT_DESKTOP=X-Cinnamon cinnamon-session --session cinnamon >"$SCRATCH/session.log" 2>&1 &
# What the session starts is ended with the bus (desktop_bus.sh); the session itself here.
CLEANUPS+=("kill $!")

PICTURE="$SCRATCH/RIMOK00.BMP"
first=1
for pattern in gradient:red-blue gradient:green-yellow gradient:white-black; do
    make_bmp "$PICTURE" 640x400 "$pattern"
    out=$(install_with XDG_CURRENT_DESKTOP=X-Cinnamon DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
        XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR") || fail "install ($pattern): $out"
    # The session takes some seconds to come up the first time. The panel takes the bottom rows.
    tries=1
    [ -z "$first" ] || tries=8
    for _ in $(seq "$tries"); do screen_shows "$PICTURE" 640x360+0+0 && break; done
    same_pixels "$SCRATCH/shot.png" "$SCRATCH/expected.png" || fail "Cinnamon does not show $pattern"
    first=
done
echo PASS

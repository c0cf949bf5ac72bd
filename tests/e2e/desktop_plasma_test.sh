#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# KDE Plasma for real: plasmashell runs our script, shows the picture and the next ones made under the
# same name (through copies under new names), and a crafted folder name stays a string in the script.
. "$(dirname "$0")/desktop_bus.sh"
. "$(dirname "$0")/desktop_lib.sh"
heavy_desktop
need plasmashell gdbus Xvfb xwd convert
start_session 320x200
# The copies live in the data folder, so that is where a crafted name can reach the script from.
crafted='d"); desktops()[0].writeConfig("Injected", "yes"); ("'"'"'
'$'\u2028''表 $(touch MARKER)'
data_home="$SCRATCH/$crafted"
plasma() {
    install_with XDG_CURRENT_DESKTOP=KDE DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
        XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" XDG_DATA_HOME="$data_home"
}
PICTURE="$SCRATCH/RIMOK00.BMP"
make_bmp "$PICTURE" 320x200 xc:red

out=$(plasma) && fail "without plasmashell reported: $out"
expect_eq "$out" Failed "without plasmashell"

XDG_DATA_HOME=$SCRATCH/data QT_QPA_PLATFORM=xcb plasmashell >"$SCRATCH/plasmashell.log" 2>&1 &
CLEANUPS+=("kill $!")
# The shell answers before its desktop exists; wait for the desktop.
for _ in $(seq 300); do
    desktops=$(gdbus call --session -d org.kde.plasmashell -o /PlasmaShell -m org.kde.PlasmaShell.evaluateScript \
        'print(desktops().length)' 2>/dev/null || true)
    [ "$desktops" = "('1',)" ] && break
    sleep 0.1
done

config=$XDG_CONFIG_HOME/plasma-org.kde.plasma.desktop-appletsrc
for pattern in gradient:red-blue gradient:green-yellow gradient:white-black; do
    make_bmp "$PICTURE" 320x200 "$pattern"
    out=$(plasma) || fail "install ($pattern): $out"
    # The panel covers the bottom rows.
    screen_shows "$PICTURE" 320x140+0+0 || fail "Plasma does not show $pattern: $(tail -5 "$SCRATCH/plasmashell.log")"
done
# Plasma writes its configuration a moment later.
for _ in $(seq 100); do
    image=$(sed -n 's/^Image=//p' "$config" 2>/dev/null || true)
    [ -n "$image" ] && break
    sleep 0.1
done
case "$image" in
    file://*/rimok/RIMOK-[0-9]*.BMP) ;;
    *) fail "Plasma's Image is [$image]" ;;
esac
grep '^Injected=' "$config" >/dev/null && fail "the crafted name ran as script"
[ -z "$(find "$SCRATCH" -name MARKER)" ] || fail "a command in the name ran"
echo PASS

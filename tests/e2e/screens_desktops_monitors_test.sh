#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# KDE Plasma and LXQt on an X server of three monitors, the primary not at 0,0: plasmashell's desktop
# of each screen, and pcmanfm-qt's one desktop window over all of them, show each monitor its own
# picture pixel for pixel, the strip only on the primary; and a make of the next day replaces them,
# though each desktop was shown a picture under its names before. pcmanfm-qt with a wallpaper of each
# monitor's own gets the strip's picture.
. "$(dirname "$0")/desktop_bus.sh"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/monitors_lib.sh"
heavy_desktop
e2e_begin_on_bus
for tool in Xorg xrandr plasmashell pcmanfm-qt gdbus xwininfo xwd convert compare; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
start_xorg_monitors 1920x1080+0+360 '2560x1440+1920+0*' 1280x1024+4480+416
dbus-update-activation-environment DISPLAY
export XDG_DATA_HOME="$E2E_WORK/data"
RENDER="$RIMOK_BUILD_DIR/rimok-render"
mkdir -p "$E2E_WORK/pictures"
BASE="$E2E_WORK/pictures/base.bmp"
detailed_base "$BASE"
write_settings "$E2E_WORK/RIMOK.INI" "$BASE" ""
differing() { { compare -metric AE "$1" "$2" null: 2>&1 || true; } | cut -d' ' -f1; }
# The shell answers before its desktops exist.
plasma_desktops() {
    gdbus call --session -d org.kde.plasmashell -o /PlasmaShell -m org.kde.PlasmaShell.evaluateScript \
        'print(desktops().length)'
}
lxqt_window() { xwininfo -root -children | grep -c '"pcmanfm-qt": ("pcmanfm-qt" "pcmanfm-qt")  5760x1440+0+0'; }

# Each desktop: XDG_CURRENT_DESKTOP, the rows at the bottom a panel may cover.
for desktop in KDE:100 LXQt:0; do
    rows=${desktop#*:} desktop=${desktop%:*}
    case $desktop in
        KDE)
            QT_QPA_PLATFORM=xcb plasmashell >"$E2E_WORK/plasmashell.log" 2>&1 &
            shell=$!
            wait_for_output "('3',)" 60 plasma_desktops >/dev/null ||
                fail "plasmashell made no desktop for each of the three screens"
            ;;
        LXQt)
            # The session starts pcmanfm-qt with LXQt's profile and default settings; without the
            # shortcuts, whose icons would stand on the left monitor.
            mkdir -p "$XDG_CONFIG_HOME/pcmanfm-qt/lxqt"
            sed 's/^DesktopShortcuts=.*/DesktopShortcuts=/' /usr/share/pcmanfm-qt/lxqt/settings.conf \
                >"$XDG_CONFIG_HOME/pcmanfm-qt/lxqt/settings.conf"
            pcmanfm-qt --desktop --profile=lxqt >"$E2E_WORK/lxqt.log" 2>&1 &
            shell=$!
            wait_for_output 1 20 lxqt_window >/dev/null || fail "pcmanfm-qt made no desktop over the three monitors"
            ;;
    esac
    E2E_PIDS+=("$shell")
    each_shows() {
        shows_each "$rows" "2560x1440+1920+0=$E2E_WORK/pictures/RIMOK00.BMP" \
            "1920x1080+0+360=$XDG_DATA_HOME/rimok/monitor-DUMMY0.bmp" \
            "1280x1024+4480+416=$XDG_DATA_HOME/rimok/monitor-DUMMY2.bmp"
    }
    XDG_CURRENT_DESKTOP=$desktop "$RENDER" --ini "$E2E_WORK/RIMOK.INI" --date 2026-12-21 --install ||
        fail "rimok-render --install on $desktop"
    out=$(each_shows) || fail "$desktop: $out"
    convert "$E2E_WORK/root.png" -resize 25% "$(artifacts_dir)/$desktop-three-monitors.png"

    cp "$E2E_WORK/pictures/RIMOK00.BMP" "$E2E_WORK/first.bmp"
    XDG_CURRENT_DESKTOP=$desktop "$RENDER" --ini "$E2E_WORK/RIMOK.INI" --date 2026-12-22 --install ||
        fail "the second install on $desktop"
    [ "$(differing "$E2E_WORK/first.bmp" "$E2E_WORK/pictures/RIMOK00.BMP")" != 0 ] ||
        fail "the next day's strip is the same"
    out=$(each_shows) || fail "$desktop, the next day: $out"
    kill "$shell"
    wait "$shell" 2>/dev/null || true
    # The next desktop starts from a black screen.
    xsetroot -solid black 2>/dev/null || true
    rm -f "$E2E_WORK/pictures/RIMOK00.BMP"
done

# With "Individual wallpaper for each monitor" pcmanfm-qt stretches the one picture it is handed onto
# every monitor: it gets the strip's, which the primary then shows pixel for pixel.
sed -i 's/^WallpaperMode=.*/&\nPerScreenWallpaper=true/' "$XDG_CONFIG_HOME/pcmanfm-qt/lxqt/settings.conf"
pcmanfm-qt --desktop --profile=lxqt >"$E2E_WORK/lxqt.log" 2>&1 &
E2E_PIDS+=($!)
wait_for_output 1 20 lxqt_window >/dev/null || fail "pcmanfm-qt made no desktop over the three monitors"
XDG_CURRENT_DESKTOP=LXQt "$RENDER" --ini "$E2E_WORK/RIMOK.INI" --date 2026-12-21 --install ||
    fail "rimok-render --install on LXQt with a wallpaper for each monitor"
out=$(shows_each 0 "2560x1440+1920+0=$E2E_WORK/pictures/RIMOK00.BMP") ||
    fail "LXQt with a wallpaper for each monitor: $out"
pass

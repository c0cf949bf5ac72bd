#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# KDE Plasma on Wayland: kwin with two virtual outputs at 200 %, where the screens' places are logical
# pixels and the pictures twice their size. Each screen's desktop gets its own monitor's picture, the
# strip's on the output at 0,0. kwin gives no screenshot to a client it was not told of, so each
# desktop's own wallpaper setting tells what it shows.
. "$(dirname "$0")/desktop_bus.sh"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/monitors_lib.sh"
heavy_desktop
e2e_begin_on_bus
for tool in kwin_wayland plasmashell gdbus convert; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
export XDG_DATA_HOME="$E2E_WORK/data"
# kwin_wayland carries a file capability that a container may refuse to run; a copy without it runs
# the same.
kwin=kwin_wayland
"$kwin" --version >/dev/null 2>&1 || { cp "$(command -v kwin_wayland)" "$E2E_WORK/kwin_wayland"; kwin="$E2E_WORK/kwin_wayland"; }
"$kwin" --virtual --width 1280 --height 800 --output-count 2 --scale 2 --socket rimok-kwin \
    >"$E2E_WORK/kwin.log" 2>&1 &
E2E_PIDS+=($!)
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/rimok-kwin" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/rimok-kwin" ] || fail "kwin_wayland did not start"
export WAYLAND_DISPLAY=rimok-kwin QT_QPA_PLATFORM=wayland
# The shell's helpers that the bus starts (kactivitymanagerd) draw on the same display.
dbus-update-activation-environment WAYLAND_DISPLAY QT_QPA_PLATFORM
plasmashell >"$E2E_WORK/plasmashell.log" 2>&1 &
E2E_PIDS+=($!)
script() { gdbus call --session -d org.kde.plasmashell -o /PlasmaShell -m org.kde.PlasmaShell.evaluateScript "$1"; }
wait_for_output "('2',)" 60 script 'print(desktops().length)' >/dev/null ||
    fail "plasmashell made no desktop for each of the two outputs"

mkdir -p "$E2E_WORK/pictures"
BASE="$E2E_WORK/pictures/base.bmp"
detailed_base "$BASE"
write_settings "$E2E_WORK/RIMOK.INI" "$BASE" ""
XDG_CURRENT_DESKTOP=KDE "$RIMOK_BUILD_DIR/rimok-render" --ini "$E2E_WORK/RIMOK.INI" --date 2026-12-21 --install ||
    fail "rimok-render --install on Plasma on Wayland"
[ "$(bmp_size "$E2E_WORK/pictures/RIMOK00.BMP")" = "2560 1600" ] || fail "the strip's picture is not the output's mode"

# "X,Y PATH" of each desktop: its screen's corner and the picture it shows.
shown=$(script 'var all = desktops(); var out = "";
for (var i = 0; i < all.length; ++i) {
    var g = screenGeometry(all[i].screen);
    all[i].currentConfigGroup = ["Wallpaper", "org.kde.image", "General"];
    out += g.x + "," + g.y + " " + all[i].readConfig("Image") + "|";
}
print(out);')
for screen in "0,0 $E2E_WORK/pictures/RIMOK00.BMP" "1280,0 $XDG_DATA_HOME/rimok/monitor-Virtual-1.bmp"; do
    corner=${screen%% *} picture=${screen#* }
    image=$(tr '|' '\n' <<<"${shown#(\'}" | sed -n "s|^$corner file://||p")
    [ -n "$image" ] || fail "no desktop on the screen at $corner: $shown"
    cmp -s "$image" "$picture" || fail "the desktop at $corner shows $image, not a copy of $(basename "$picture")"
done
pass

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# GNOME on an X server of three monitors, the primary not at 0,0: one picture of the monitors'
# bounding box goes into a real dconf database with picture-options 'spanned', each monitor's region
# its own picture: the strip's in the primary's, the base picture fitted to each other monitor.
. "$(dirname "$0")/desktop_bus.sh"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/monitors_lib.sh"
e2e_begin_on_bus
for tool in Xorg xrandr gsettings gio convert compare; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
start_xorg_monitors 1920x1080+0+360 '2560x1440+1920+0*' 1280x1024+4480+416
export XDG_DATA_HOME="$E2E_WORK/data" XDG_CURRENT_DESKTOP=GNOME
RENDER="$RIMOK_BUILD_DIR/rimok-render"
mkdir -p "$E2E_WORK/pictures"
BASE="$E2E_WORK/pictures/base.bmp"
detailed_base "$BASE"
write_settings "$E2E_WORK/RIMOK.INI" "$BASE" ""

"$RENDER" --ini "$E2E_WORK/RIMOK.INI" --date 2026-12-21 --install || fail "rimok-render --install on GNOME"
key() { local v; v=$(gsettings get org.gnome.desktop.background "$1"); v=${v#?}; echo "${v%?}"; }
[ "$(key picture-options)" = spanned ] || fail "picture-options is $(key picture-options)"
uri=$(key picture-uri)
[ "$(key picture-uri-dark)" = "$uri" ] || fail "the dark picture is not the same"
gio cat "$uri" >"$E2E_WORK/spanned.bmp" || fail "the URI $uri names no file"
[ "$(identify -format '%wx%h' "$E2E_WORK/spanned.bmp")" = 5760x1440 ] || fail "the spanned picture is not 5760x1440"
region() { convert "$E2E_WORK/spanned.bmp" -crop "$1" +repage "$E2E_WORK/region.png"; }
same() { [ "$({ compare -metric AE "$1" "$2" null: 2>&1 || true; } | cut -d' ' -f1)" = 0 ]; }
region 2560x1440+1920+0
same "$E2E_WORK/region.png" "$E2E_WORK/pictures/RIMOK00.BMP" || fail "the primary's region is not RIMOK00.BMP"
for monitor in DUMMY0:1920x1080+0+360 DUMMY2:1280x1024+4480+416; do
    region "${monitor#*:}"
    same "$E2E_WORK/region.png" "$XDG_DATA_HOME/rimok/monitor-${monitor%%:*}.bmp" ||
        fail "the region of ${monitor%%:*} is not its picture"
done
# Where no monitor shows, black.
region 1920x360+0+0
[ "$(convert "$E2E_WORK/region.png" -format '%[fx:maxima]' info:)" = 0 ] || fail "the corner above DUMMY0 is not black"
pass

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A bare X server of three RandR monitors, the primary not at 0,0: the root window shows the strip
# inside the primary at its distances from the primary's edges, and each other monitor the base
# picture fitted to it (cover, centred), no strip, no seam, no tiling. Through rimok-render --install
# and through the unattended run.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/monitors_lib.sh"
e2e_begin
for tool in Xorg xrandr xwd convert compare; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
start_xorg_monitors 1920x1080+0+360 '2560x1440+1920+0*' 1280x1024+4480+416
export XDG_DATA_HOME="$E2E_WORK/data"
RENDER="$RIMOK_BUILD_DIR/rimok-render"
shots=$(artifacts_dir)

mkdir -p "$E2E_WORK/pictures"
BASE="$E2E_WORK/pictures/base.bmp"
detailed_base "$BASE"
write_settings "$E2E_WORK/RIMOK.INI" "$BASE" ""
# The same settings with a position of neither edge: the base picture fitted, no strip drawn.
sed 's/^PRNTPOS=1/PRNTPOS=99/' "$E2E_WORK/RIMOK.INI" >"$E2E_WORK/bare.ini"

differing() { { compare -metric AE "$1" "$2" null: 2>&1 || true; } | cut -d' ' -f1; }
# The region W x H at X,Y of the root window's last screenshot.
region() { convert "$E2E_WORK/root.png" -crop "$1" +repage "$E2E_WORK/region.png"; echo "$E2E_WORK/region.png"; }

# What each monitor must show, made by the one-monitor way: the strip's picture for the primary, the
# bare fitted picture for the others.
for size in 1920x1080 1280x1024; do
    "$RENDER" --ini "$E2E_WORK/bare.ini" --base "$BASE" --out "$E2E_WORK/bare-$size.bmp" --screen "$size" ||
        fail "the bare picture for $size"
    # An independent fitting (ImageMagick's cover and centre) agrees to within its other filter.
    convert "$BASE" -resize "$size^" -gravity center -extent "$size" "$E2E_WORK/magick-$size.png"
    error=$({ compare -metric MAE "$E2E_WORK/bare-$size.bmp" "$E2E_WORK/magick-$size.png" null: 2>&1 || true; } |
        sed 's/.*(\(.*\)).*/\1/')
    awk -v e="$error" 'BEGIN { exit !(e < 0.02) }' || fail "the fitted $size differs from ImageMagick's: $error"
done

check_root() {
    local how=$1 strip=$2
    xwd -root -silent | convert xwd:- "$E2E_WORK/root.png"
    expect_pixels() {
        [ "$(differing "$(region "$1")" "$2")" = 0 ] || fail "$how: the region $1 is not $(basename "$2")"
    }
    expect_pixels 2560x1440+1920+0 "$strip"
    expect_pixels 1920x1080+0+360 "$E2E_WORK/bare-1920x1080.bmp"
    expect_pixels 1280x1024+4480+416 "$E2E_WORK/bare-1280x1024.bmp"
    # The strip is there, 20 pixels in from the primary's right edge and 50 down from its top: day 1's
    # cell differs from the bare picture, the column beside the strip does not.
    "$RENDER" --ini "$E2E_WORK/bare.ini" --base "$BASE" --out "$E2E_WORK/bare-primary.bmp" --screen 2560x1440
    convert "$E2E_WORK/bare-primary.bmp" -crop 40x40+2500+50 +repage "$E2E_WORK/bare-cell.png"
    [ "$(differing "$(region 40x40+$((1920 + 2500))+50)" "$E2E_WORK/bare-cell.png")" -gt 20 ] ||
        fail "$how: no day 1 at the primary's top right"
    convert "$E2E_WORK/bare-primary.bmp" -crop 2400x1440+0+0 +repage "$E2E_WORK/bare-left.png"
    [ "$(differing "$(region 2400x1440+1920+0)" "$E2E_WORK/bare-left.png")" = 0 ] ||
        fail "$how: the strip reaches beyond its column"
}

"$RENDER" --ini "$E2E_WORK/RIMOK.INI" --print-layout --date 2026-12-21 --out "$E2E_WORK/layout.bmp" \
    >"$E2E_WORK/layout" || fail "the layout"
read -r hw <<<"$(sed -n '1s/.*halfwidth=\([0-9]*\) .*/\1/p' "$E2E_WORK/layout")"
grep -q "^day=1 x=$((2560 - hw - 20)) y=50 " "$E2E_WORK/layout" || fail "day 1 not at the primary's distances"

# A monitor of an earlier day, unplugged since: its picture goes.
mkdir -p "$XDG_DATA_HOME/rimok"
cp "$BASE" "$XDG_DATA_HOME/rimok/monitor-HDMI-9.bmp"
"$RENDER" --ini "$E2E_WORK/RIMOK.INI" --date 2026-12-21 --install || fail "rimok-render --install"
[ ! -e "$XDG_DATA_HOME/rimok/monitor-HDMI-9.bmp" ] || fail "the unplugged monitor's picture stays"
[ -f "$XDG_DATA_HOME/rimok/monitor-DUMMY0.bmp" ] && [ -f "$XDG_DATA_HOME/rimok/monitor-DUMMY2.bmp" ] ||
    fail "the other monitors' pictures are not in \$XDG_DATA_HOME/rimok: $(ls -R "$XDG_DATA_HOME")"
check_root "rimok-render --install" "$E2E_WORK/pictures/RIMOK00.BMP"
convert "$E2E_WORK/root.png" -resize 25% "$shots/three-monitors.png"

# The unattended run of another day, over a root window of one colour.
xsetroot -solid '#00ff00' 2>/dev/null || true
rm -f "$E2E_WORK/pictures/RIMOK00.BMP" "$XDG_DATA_HOME"/rimok/monitor-*.bmp
start_program unattended at_date "2026-12-22 08:00:00" env RIMOK_INI="$E2E_WORK/RIMOK.INI" \
    "$RIMOK_BUILD_DIR/rimok" -e
pid=$unattended
wait_for_exit "$pid" 30 || fail "the unattended run did not end"
[ "$EXIT_CODE" = 0 ] || fail "the unattended run ended with $EXIT_CODE"
check_root "the unattended run" "$E2E_WORK/pictures/RIMOK00.BMP"
pass

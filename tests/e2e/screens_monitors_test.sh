#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The monitors as the display server reports them, in device pixels: the strip's monitor decides the
# picture's size and the font's scale. X11 from RandR (Xvfb for Xft.dpi, Xorg's dummy driver for
# several outputs); Wayland from sway's outputs, preferred also where XWayland is there.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/monitors_lib.sh"
e2e_begin
for tool in Xvfb Xorg xrandr xrdb sway swaymsg setpriv convert; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done

RENDER="$RIMOK_BUILD_DIR/rimok-render"
BASE="$E2E_WORK/base.bmp"
make_bmp "$BASE" 800x500 '#204060'
write_settings "$E2E_WORK/RIMOK.INI" "$BASE" ""
chmod 755 "$E2E_WORK"
chmod 644 "$BASE" "$E2E_WORK/RIMOK.INI"

# layout [VAR=value...] [ARG...]: rimok-render's --print-layout into $E2E_WORK/layout, the picture
# beside it; wayland_layout the same in sway's session.
run_layout() {
    local runner=$1 out=$2 vars=()
    shift 2
    while [ $# -gt 0 ] && [[ $1 == *=* ]]; do vars+=("$1"); shift; done
    "$runner" "${vars[@]}" "$RENDER" --ini "$E2E_WORK/RIMOK.INI" --base "$BASE" --out "$out" \
        --date 2026-12-21 --print-layout "$@" >"$E2E_WORK/layout" 2>"$E2E_WORK/layout.err" ||
        fail "rimok-render: $(cat "$E2E_WORK/layout.err")"
}
layout() { run_layout env "$E2E_WORK/out.bmp" "$@"; }
wayland_layout() { run_layout as_sway_user "$SWAY_HOME/out.bmp" "$@"; }
header() { sed -n 1p "$E2E_WORK/layout"; }
monitors() { grep '^monitor=' "$E2E_WORK/layout" || true; }
font_height() { sed -n '1s/.* height=\([0-9]*\) .*/\1/p' "$E2E_WORK/layout"; }
expect() { [ "$1" = "$2" ] || fail "$3: expected [$2], got [$1]"; }

# --- X11: the exact size at a fractional Xft.dpi ---------------------------------------------------
start_xvfb 2560x1600x24
layout DISPLAY="$DISPLAY"
height96=$(font_height)
# Qt's logical size times its ratio is 2561 x 1601 here: the size comes from the server instead.
echo 'Xft.dpi: 144' | xrdb -nocpp -merge
layout DISPLAY="$DISPLAY"
expect "$(header | cut -d' ' -f1)" screen=2560x1600 "Xft.dpi 144: the screen"
expect "$(monitors)" "monitor=screen x=0 y=0 size=2560x1600 scale=1.5 primary=0 strip=1" "Xft.dpi 144: the monitor"
height144=$(font_height)
[ "$height144" -gt "$height96" ] || fail "Xft.dpi 144: the font is not larger ($height144 <= $height96)"
expect "$(identify -format '%wx%h' "$E2E_WORK/out.bmp")" 2560x1600 "Xft.dpi 144: the picture"
# On one monitor no other picture is made, and those of monitors unplugged since go.
mkdir -p "$E2E_WORK/data/rimok"
cp "$BASE" "$E2E_WORK/data/rimok/monitor-DP-2.bmp"
XDG_DATA_HOME="$E2E_WORK/data" DISPLAY="$DISPLAY" "$RENDER" --ini "$E2E_WORK/RIMOK.INI" --base "$BASE" \
    --out "$E2E_WORK/out.bmp" --date 2026-12-21 --install || fail "--install on one monitor"
expect "$(ls "$E2E_WORK/data/rimok")" "" "one monitor: the other monitors' pictures"
# Qt's own scale factor on top of the desktop's.
layout DISPLAY="$DISPLAY" QT_SCALE_FACTOR=2
expect "$(monitors)" "monitor=screen x=0 y=0 size=2560x1600 scale=3 primary=0 strip=1" "QT_SCALE_FACTOR 2 at Xft.dpi 144"
# --screen is one screen of that size at scale 1, whatever the display says.
"$RENDER" --ini "$E2E_WORK/RIMOK.INI" --base "$BASE" --out "$E2E_WORK/out.bmp" --date 2026-12-21 --print-layout \
    --screen 1920x1080 >"$E2E_WORK/layout" 2>&1 || fail "--screen: $(cat "$E2E_WORK/layout")"
expect "$(header | cut -d' ' -f1)" screen=1920x1080 "--screen: the screen"
expect "$(font_height)" "$height96" "--screen: the font at 96 pixels per inch"
expect "$(monitors)" "" "--screen: no monitors"

# --- X11 at 200 %: what a 1080p monitor at 100 % shows, twice as large ------------------------------
"$RENDER" --ini "$E2E_WORK/RIMOK.INI" --base "$BASE" --out "$E2E_WORK/out.bmp" --date 2026-12-21 --print-layout \
    --screen 1920x1080 >"$E2E_WORK/layout-1080p" 2>&1 || fail "1080p: $(cat "$E2E_WORK/layout-1080p")"
rm -f "$E2E_WORK/displayfd"  # start_xvfb's, for a second server
start_xvfb 3840x2160x24
echo 'Xft.dpi: 192' | xrdb -nocpp -merge
layout DISPLAY="$DISPLAY"
expect "$(header | cut -d' ' -f1)" screen=3840x2160 "Xft.dpi 192: the screen"
# Each day's cell at twice its place, within the rounding of the font's own metrics.
paste -d' ' <(grep '^day=' "$E2E_WORK/layout-1080p") <(grep '^day=' "$E2E_WORK/layout") |
    sed 's/[a-z]*=//g' | while read -r day x1 y1 _ _ day2 x2 y2 _ _; do
        [ "$day" = "$day2" ] || fail "Xft.dpi 192: day $day2 beside day $day"
        [ $((x2 - 2 * x1)) -ge -4 ] && [ $((x2 - 2 * x1)) -le 4 ] && [ $((y2 - 2 * y1)) -ge -4 ] &&
            [ $((y2 - 2 * y1)) -le 4 ] || fail "Xft.dpi 192: day $day at $x2,$y2, at 100 % at $x1,$y1"
    done
[ "$(grep -c '^day=' "$E2E_WORK/layout")" = 31 ] || fail "Xft.dpi 192: not 31 days"
# The step down the column is never shorter than the font's cell, as it is at 100 %.
read -r y1 y2 <<<"$(grep -E '^day=(1|2) ' "$E2E_WORK/layout" | sed 's/.* y=\([0-9]*\) .*/\1/' | tr '\n' ' ')"
[ $((y2 - y1)) -ge "$(font_height)" ] || fail "Xft.dpi 192: a step of $((y2 - y1)) for a cell of $(font_height)"

# --- X11: three RandR monitors, the primary not at 0,0 ---------------------------------------------
start_xorg_monitors 1920x1080+0+360 '2560x1440+1920+0*' 1280x1024+4480+416
layout DISPLAY="$DISPLAY"
# In the server's order, which puts the primary first.
expect "$(monitors)" "monitor=DUMMY1 x=1920 y=0 size=2560x1440 scale=1 primary=1 strip=1
monitor=DUMMY0 x=0 y=360 size=1920x1080 scale=1 primary=0 strip=0
monitor=DUMMY2 x=4480 y=416 size=1280x1024 scale=1 primary=0 strip=0" "three monitors"
expect "$(header | cut -d' ' -f1)" screen=2560x1440 "three monitors: the strip's monitor is the primary"
expect "$(identify -format '%wx%h' "$E2E_WORK/out.bmp")" 2560x1440 "three monitors: the picture"
layout DISPLAY="$DISPLAY" --monitor DUMMY2
expect "$(header | cut -d' ' -f1)" screen=1280x1024 "--monitor DUMMY2: the screen"
expect "$(monitors | grep strip=1)" "monitor=DUMMY2 x=4480 y=416 size=1280x1024 scale=1 primary=0 strip=1" \
    "--monitor DUMMY2: the strip's monitor"
# The settings file's MONITOR chooses it too; one that is not plugged in leaves the primary.
cp "$E2E_WORK/RIMOK.INI" "$E2E_WORK/primary.ini"
for name in DUMMY2 HDMI-9; do
    { cat "$E2E_WORK/primary.ini"; printf 'MONITOR=%s\r\n' "$name"; } >"$E2E_WORK/RIMOK.INI"
    layout DISPLAY="$DISPLAY"
    want=screen=1280x1024
    [ "$name" = DUMMY2 ] || want=screen=2560x1440
    expect "$(header | cut -d' ' -f1)" "$want" "MONITOR=$name: the screen"
done
cp "$E2E_WORK/primary.ini" "$E2E_WORK/RIMOK.INI"
# A name that is not there: no picture for a screen the user did not mean.
rm -f "$E2E_WORK/out.bmp"
status=0
DISPLAY="$DISPLAY" "$RENDER" --ini "$E2E_WORK/RIMOK.INI" --base "$BASE" --out "$E2E_WORK/out.bmp" \
    --monitor HDMI-9 >"$E2E_WORK/layout" 2>&1 || status=$?
expect "$status" 1 "--monitor HDMI-9: the exit code"
expect "$(cat "$E2E_WORK/layout")" "rimok-render: no monitor HDMI-9 here; the monitors: DUMMY1, DUMMY0, DUMMY2" \
    "--monitor HDMI-9: the message"
[ ! -e "$E2E_WORK/out.bmp" ] || fail "--monitor HDMI-9 made a picture"

# --- Wayland: two outputs at scales 2 and 1.5 ------------------------------------------------------
start_sway 1280x800+0+0@2 960x600+640+0@1.5
two_outputs="monitor=HEADLESS-1 x=0 y=0 size=1280x800 scale=2 primary=0 strip=1
monitor=HEADLESS-2 x=640 y=0 size=960x600 scale=1.5 primary=0 strip=0"
# Through Qt's Wayland plugin.
wayland_layout
expect "$(monitors)" "$two_outputs" "sway: the outputs"
expect "$(header | cut -d' ' -f1)" screen=1280x800 "sway: the strip on the output at 0,0, in device pixels"
expect "$(identify -format '%wx%h' "$SWAY_HOME/out.bmp")" 1280x800 "sway: the picture"
height2=$(font_height)
[ "$height2" -ge $((2 * height96 - 2)) ] && [ "$height2" -le $((2 * height96 + 2)) ] ||
    fail "sway at scale 2: the font is $height2 pixels high, at scale 1 $height96"
wayland_layout --monitor HEADLESS-2
expect "$(header | cut -d' ' -f1)" screen=960x600 "sway --monitor HEADLESS-2: the screen"
height15=$(font_height)
[ "$height15" -gt "$height96" ] && [ "$height15" -lt "$height2" ] ||
    fail "sway at scale 1.5: the font is $height15 pixels high (scale 1: $height96, scale 2: $height2)"
# Through XWayland, which knows only the logical 640 x 400.
[ -n "$SWAY_DISPLAY" ] || fail "sway gave no XWayland display"
wayland_layout DISPLAY="$SWAY_DISPLAY"
expect "$(monitors)" "$two_outputs" "sway through XWayland: the outputs"
expect "$(header | cut -d' ' -f1)" screen=1280x800 "sway through XWayland: the screen"
pass

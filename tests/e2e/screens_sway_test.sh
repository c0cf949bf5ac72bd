#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Headless sway with two outputs at scales 2 and 1.5: each output shows its own picture of its size,
# the one at 0,0 the strip's, pixel for pixel; the strip's glyphs at scale 2 are twice as high as at
# scale 1. Through sway's own bg command and through a swaybg of ours.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/monitors_lib.sh"
e2e_begin
for tool in sway swaymsg swaybg grim setpriv convert compare; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
RENDER="$RIMOK_BUILD_DIR/rimok-render"
shots=$(artifacts_dir)
start_sway 1280x800+0+0@2 960x600+640+0@1.5
pictures="$SWAY_HOME/pictures"
mkdir -p "$pictures"
BASE="$pictures/base.bmp"
detailed_base "$BASE"
write_settings "$SWAY_HOME/RIMOK.INI" "$BASE" ""
cp "$SWAY_HOME/RIMOK.INI" "$SWAY_HOME/strip.ini"
sed 's/^PRNTPOS=1/PRNTPOS=99/' "$SWAY_HOME/RIMOK.INI" >"$SWAY_HOME/bare.ini"
chown -R "$SWAY_USER" "$SWAY_HOME"
strip_picture="$pictures/RIMOK00.BMP"
other_picture="$SWAY_HOME/.local/share/rimok/monitor-HEADLESS-2.bmp"

differing() { { compare -metric AE "$1" "$2" null: 2>&1 || true; } | cut -d' ' -f1; }
mean_error() { { compare -metric MAE "$1" "$2" null: 2>&1 || true; } | sed 's/.*(\(.*\)).*/\1/'; }
# The output's picture once the background client has drawn it.
shows() {
    local output=$1 picture=$2 _
    for _ in $(seq 40); do
        as_sway_user grim -o "$output" "$SWAY_HOME/shot.png" 2>/dev/null &&
            [ "$(differing "$SWAY_HOME/shot.png" "$picture")" = 0 ] && return 0
        sleep 0.1
    done
    return 1
}
# At the fractional scale sway 1.7 asks its clients for buffers at scale 2 and shrinks them: the
# picture is there, resampled once more by the compositor.
shows_resampled() {
    local output=$1 picture=$2 _ error
    for _ in $(seq 40); do
        if as_sway_user grim -o "$output" "$SWAY_HOME/shot.png" 2>/dev/null; then
            error=$(mean_error "$SWAY_HOME/shot.png" "$picture")
            awk -v e="$error" 'BEGIN { exit !(e < 0.02) }' && return 0
        fi
        sleep 0.1
    done
    echo "mean error $error" >&2
    return 1
}

check_outputs() {
    local how=$1
    shows HEADLESS-1 "$strip_picture" || fail "$how: HEADLESS-1 does not show the strip's picture pixel for pixel"
    [ "$(identify -format '%wx%h' "$other_picture")" = 960x600 ] || fail "$how: HEADLESS-2's picture is not 960x600"
    shows_resampled HEADLESS-2 "$other_picture" || fail "$how: HEADLESS-2 does not show its picture"
}

# Without sway's socket, as on another wlroots compositor: one swaybg of ours for both outputs.
# First, while sway draws no background of its own.
as_sway_user "$RENDER" --ini "$SWAY_HOME/RIMOK.INI" --date 2026-12-22 --install || fail "rimok-render --install, swaybg"
swaybg_pid=$(cat "$SWAY_RUN/rimok/swaybg.pid")
E2E_PIDS+=("$swaybg_pid")
check_outputs "swaybg"
kill "$swaybg_pid"

# Then through sway's own bg command, another day on another picture.
rm -f "$strip_picture" "$other_picture"
convert -size 1600x1000 gradient:'#306020'-'#c0c0f0' -type TrueColor BMP3:"$BASE"
as_sway_user SWAYSOCK="$SWAY_SOCKET" "$RENDER" --ini "$SWAY_HOME/RIMOK.INI" --date 2026-12-21 --install ||
    fail "rimok-render --install on sway"
[ "$(identify -format '%wx%h' "$strip_picture")" = 1280x800 ] || fail "the strip's picture is not 1280x800"
check_outputs "sway's bg"
as_sway_user grim "$SWAY_HOME/both.png"
convert "$SWAY_HOME/both.png" -resize 50% "$shots/sway-two-outputs.png"

# rimok itself through Qt's Wayland plugin, no XWayland given: the unattended run makes the day's
# pictures, both outputs show them, and it ends. In the sanitizer build the leak check is off for this
# run alone: Qt's Wayland plugin leaves its protocol objects to the process's end and is unloaded
# before the check, so no suppression can name it; every other check stays on.
rm -f "$strip_picture" "$other_picture"
as_sway_user SWAYSOCK="$SWAY_SOCKET" RIMOK_INI="$SWAY_HOME/RIMOK.INI" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" timeout 60 "$RIMOK_BUILD_DIR/rimok" -e \
    >"$E2E_WORK/rimok.log" 2>&1 || fail "rimok -e on Qt's Wayland plugin: $(cat "$E2E_WORK/rimok.log")"
check_outputs "rimok -e on Wayland"

# The glyphs: day 1's ink at scale 2 against the same strip made at scale 1.
for scale in 2 1; do
    screen=(); [ "$scale" = 1 ] && screen=(--screen 640x400)
    for ini in strip bare; do
        as_sway_user "$RENDER" --ini "$SWAY_HOME/$ini.ini" --date 2026-12-22 --out "$SWAY_HOME/$ini-$scale.bmp" \
            --print-layout "${screen[@]}" >"$E2E_WORK/layout-$ini-$scale" 2>"$E2E_WORK/layout.err" ||
            fail "the layout at scale $scale: $(cat "$E2E_WORK/layout.err")"
    done
done
high2=$(ink_height "$SWAY_HOME/strip-2.bmp" "$SWAY_HOME/bare-2.bmp" "$E2E_WORK/layout-strip-2")
high1=$(ink_height "$SWAY_HOME/strip-1.bmp" "$SWAY_HOME/bare-1.bmp" "$E2E_WORK/layout-strip-1")
twice_as_high "$high2" "$high1" "at scale 2"
pass

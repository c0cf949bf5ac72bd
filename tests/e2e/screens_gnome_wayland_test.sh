#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# GNOME Shell headless on Wayland, two virtual monitors: Meta-0 (1280 x 1024, scale 1) at 0,0 and the
# primary Meta-1 (2560 x 1600, scale 2) right of it, in both of Mutter's layouts (device pixels, and
# logical pixels with scale-monitor-framebuffer). The strip goes on Mutter's primary, which only Mutter
# knows; its monitor shows it pixel for pixel, its glyphs twice as high as at scale 1; Meta-0 shows
# the base fitted to it, pixel for pixel. At 150 % (logical pixels) Meta-1 is still exact and Meta-0
# resampled once by GNOME. Through rimok-render --install, and rimok -e on Qt's Wayland plugin and
# through Xwayland.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/monitors_lib.sh"
heavy_desktop
. "$(dirname "$0")/desktop_bus.sh"
e2e_begin_on_bus
for tool in gnome-shell dbus-daemon dbus-update-activation-environment gdbus gsettings convert compare identify; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
RENDER="$RIMOK_BUILD_DIR/rimok-render"
export XDG_DATA_HOME="$HOME/.local/share"
shots=$(artifacts_dir)
# What the bus starts for the shell (evolution, gvfs, goa) keeps its files in this test's home.
dbus-update-activation-environment HOME
# The shell asks logind and accountsservice on the system bus, and does without answers.
dbus-daemon --session --fork --address="unix:path=$E2E_WORK/system_bus" --print-pid=4 4>"$E2E_WORK/system_bus.pid"
E2E_PIDS+=("$(cat "$E2E_WORK/system_bus.pid")")
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$E2E_WORK/system_bus"
# Mutter lets its layout change between device and logical pixels only with this feature on.
gsettings set org.gnome.mutter experimental-features "['scale-monitor-framebuffer']"

# Every call is bounded: a shell that hangs must not hold the test up.
display_config() {
    gdbus call --session --timeout 10 -d org.gnome.Mutter.DisplayConfig -o /org/gnome/Mutter/DisplayConfig \
        -m "org.gnome.Mutter.DisplayConfig.$1" "${@:2}"
}
# A layout changed before the shell's start is over leaves the other monitor without a background.
started() {
    gdbus call --session --timeout 5 -d org.gnome.Shell -o /org/gnome/Shell -m org.gnome.Shell.Eval \
        "Main.layoutManager._startingUp" 2>/dev/null | grep -F "(true, 'false')" >/dev/null
}
# org.gnome.Shell.Screenshot serves only a few trusted programs; the unsafe mode, which is there for
# tests, lets this one take screenshots. Each start has a Wayland socket of its own: a shell that
# hung keeps its socket's lock in a child it forked.
# The locks and sockets of the Xwayland displays of the shell PID, which it leaves behind when it ends.
forget_displays() {
    local lock number
    for lock in /tmp/.X*-lock; do
        [ "$(tr -d ' ' <"$lock" 2>/dev/null)" = "$1" ] || continue
        number=${lock#/tmp/.X}
        rm -f "$lock" "/tmp/.X11-unix/X${number%-lock}"
    done
}
start_shell() {
    export WAYLAND_DISPLAY=rimok-gnome-$1
    start_program shell gnome-shell --headless --wayland --wayland-display="$WAYLAND_DISPLAY" --unsafe-mode \
        --virtual-monitor 1280x1024 --virtual-monitor 2560x1600
    local deadline=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$deadline" ]; do
        started && return 0
        sleep 0.1
    done
    return 1
}
export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
# On a busy machine gnome-shell 43 now and then hangs at its start, in a child it forked that waits on
# a lock no thread will free; a second start gets past it.
if ! start_shell 1; then
    echo "gnome-shell hung at its start; starting it again" >&2
    kill -KILL "$shell"
    forget_displays "$shell"
    start_shell 2 || fail "gnome-shell did not start: $(tail -n 5 "$E2E_WORK/shell.log")"
fi
trap 'e2e_cleanup; forget_displays "$shell"' EXIT

# MODE 1: logical pixels, 2: device pixels; Meta-1 at SCALE (2 unless given). In both, Meta-1's corner
# is at 1280,0.
lay_out() {
    local mode=$1 scale=${2:-2.0} serial
    serial=$(display_config GetCurrentState | sed -n 's/^(uint32 \([0-9]*\),.*/\1/p')
    display_config ApplyMonitorsConfig "$serial" 1 \
        "[(0, 0, 1.0, 0, false, [('Meta-0', '1280x1024@60.000', @a{sv} {})]),
          (1280, 0, $scale, 0, true, [('Meta-1', '2560x1600@60.000', @a{sv} {})])]" \
        "{'layout-mode': <uint32 $mode>}" >/dev/null || fail "Mutter refused layout mode $mode at scale $scale"
    display_config GetCurrentState | grep -F "'layout-mode': <uint32 $mode>" >/dev/null ||
        fail "Mutter is not in layout mode $mode"
}
# Mutter's fractional scales are those that divide the mode into whole logical pixels: 150 % of
# 2560 x 1600 is 1.5023..., 1704 x 1065.
fractional=$(display_config GetCurrentState | grep -o "1\.50[0-9]*" | head -n 1)
[ -n "$fractional" ] || fail "Mutter offers Meta-1 no scale of 150 %"

# The shell's screenshot of a region of the layout, in the layout's pixels: it takes its area in the
# pixels of the shell's own interface, which are twice the device's when the layout is in device
# pixels, and draws it at the monitor's scale.
shoot() {
    local x=$1 y=$2 width=$3 height=$4 file=$5 ui
    ui=$(display_config GetCurrentState | sed -n "s/.*'legacy-ui-scaling-factor': <\([0-9]*\)>.*/\1/p")
    gdbus call --session --timeout 10 -d org.gnome.Shell.Screenshot -o /org/gnome/Shell/Screenshot \
        -m org.gnome.Shell.Screenshot.ScreenshotArea $((x / ui)) $((y / ui)) $((width / ui)) $((height / ui)) \
        false "$file" >/dev/null
}
differing() { { compare -metric AE "$1" "$2" null: 2>&1 || true; } | cut -d' ' -f1; }
mean_error() { { compare -metric MAE "$1" "$2" null: 2>&1 || true; } | sed 's/.*(\(.*\)).*/\1/'; }
# Whether FILE's region GEOMETRY is PICTURE's: pixel for pixel, or "resampled" once (a mean error
# under 1 %).
region_is() {
    local file=$1 geometry=$2 picture=$3 how=${4:-exact}
    convert "$file" -crop "$geometry" +repage "$E2E_WORK/region.png"
    convert "$picture" -crop "$geometry" +repage "$E2E_WORK/expected.png"
    if [ "$how" = exact ]; then
        [ "$(differing "$E2E_WORK/region.png" "$E2E_WORK/expected.png")" = 0 ]
    else
        awk -v e="$(mean_error "$E2E_WORK/region.png" "$E2E_WORK/expected.png")" 'BEGIN { exit !(e < 0.01) }'
    fi
}
strip_picture="$HOME/pictures/RIMOK00.BMP"
other_picture="$XDG_DATA_HOME/rimok/monitor-Meta-0.bmp"
# Meta-0 whole, pixel for pixel unless META0 says "resampled"; Meta-1 (WIDTH x HEIGHT in the layout)
# below its top bar (64 pixels at scale 2): the right part, where the strip is, and the
# lower half, beside and below which the notification about the privileged user cannot be. The shell
# loads a new picture a moment after the key, and the first one only once its start's animation is over.
shows_pictures() {
    local how=$1 meta1_width=$2 meta1_height=$3 meta0=${4:-exact} deadline=$((SECONDS + 30))
    while [ "$SECONDS" -lt "$deadline" ]; do
        shoot 0 0 1280 1024 "$E2E_WORK/meta0.png" &&
            shoot 1280 0 "$meta1_width" "$meta1_height" "$E2E_WORK/meta1.png" &&
            region_is "$E2E_WORK/meta0.png" 1280x1024+0+0 "$other_picture" "$meta0" &&
            region_is "$E2E_WORK/meta1.png" 700x1536+1860+64 "$strip_picture" &&
            region_is "$E2E_WORK/meta1.png" 2560x800+0+800 "$strip_picture" && return 0
        sleep 0.1
    done
    fail "$how: the monitors do not show their pictures ($meta0 on Meta-0, pixel for pixel on Meta-1)"
}

mkdir -p "$HOME/pictures"
BASE="$HOME/pictures/base.bmp"
detailed_base "$BASE"
write_settings "$HOME/RIMOK.INI" "$BASE" ""
cp "$HOME/RIMOK.INI" "$HOME/strip.ini"
sed 's/^PRNTPOS=1/PRNTPOS=99/' "$HOME/RIMOK.INI" >"$HOME/bare.ini"

# Layout mode, Meta-1's scale as Mutter takes it and as RIMOK reports it, its size in the layout's
# pixels, and what Meta-0 shows: at 150 % beside 100 % the spanned picture has 1.5 pixels for each of
# Meta-0's, which GNOME resamples. The layout in device pixels comes last, for the glyphs below.
for layout in "1 $fractional 1.5 1704 1065 resampled" "1 2.0 2 1280 800 exact" "2 2.0 2 2560 1600 exact"; do
    read -r mode scale shown meta1_width meta1_height meta0 <<<"$layout"
    lay_out "$mode" "$scale"
    rm -f "$strip_picture" "$other_picture"
    "$RENDER" --ini "$HOME/RIMOK.INI" --date 2026-12-21 --install --print-layout >"$E2E_WORK/layout" ||
        fail "rimok-render --install in layout mode $mode"
    grep -x "monitor=Meta-1 x=1280 y=0 size=2560x1600 scale=$shown primary=1 strip=1" "$E2E_WORK/layout" >/dev/null ||
        fail "layout mode $mode: the strip is not on Mutter's primary at scale $shown: $(grep ^monitor= "$E2E_WORK/layout")"
    [ "$(identify -format '%wx%h' "$strip_picture")" = 2560x1600 ] || fail "RIMOK00.BMP is not Meta-1's 2560x1600"
    [ "$(gsettings get org.gnome.desktop.background picture-options)" = "'spanned'" ] ||
        fail "picture-options is $(gsettings get org.gnome.desktop.background picture-options)"
    shows_pictures "rimok-render --install, layout mode $mode, scale $shown" "$meta1_width" "$meta1_height" "$meta0"
done
convert "$E2E_WORK/meta0.png" -resize 25% "$E2E_WORK/meta0-small.png"
convert "$E2E_WORK/meta1.png" -resize 25% "$E2E_WORK/meta1-small.png"
convert "$E2E_WORK/meta0-small.png" "$E2E_WORK/meta1-small.png" -background black -gravity north +append \
    +repage "$shots/gnome-wayland-two-monitors.png"

# The glyphs on the screen: day 1's ink on Meta-1 against the same strip made at scale 1.
"$RENDER" --ini "$HOME/bare.ini" --date 2026-12-21 --out "$HOME/bare-2.bmp" >/dev/null
for ini in strip bare; do
    "$RENDER" --ini "$HOME/$ini.ini" --date 2026-12-21 --screen 1280x800 --print-layout \
        --out "$HOME/$ini-1.bmp" >"$E2E_WORK/layout-$ini-1"
done
high2=$(ink_height "$E2E_WORK/meta1.png" "$HOME/bare-2.bmp" "$E2E_WORK/layout")
high1=$(ink_height "$HOME/strip-1.bmp" "$HOME/bare-1.bmp" "$E2E_WORK/layout-strip-1")
twice_as_high "$high2" "$high1" "on Meta-1's screen"

# rimok itself: the unattended run makes today's pictures and shows them, on Qt's Wayland plugin and
# in Xwayland's window, which Mutter starts for the first client of the display it names in its log.
xwayland=(DISPLAY="$(sed -n 's/.*Using public X11 display \(:[0-9]*\),.*/\1/p' "$E2E_WORK/shell.log")"
    XAUTHORITY="$(ls -t "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* | head -n 1)")
[ "${xwayland[0]}" != DISPLAY= ] || fail "gnome-shell named no Xwayland display"
# platform, then as above
for run in "wayland 1 1280 800" "xcb 2 2560 1600"; do
    read -r platform mode meta1_width meta1_height <<<"$run"
    lay_out "$mode"
    rm -f "$strip_picture" "$other_picture"
    write_settings "$HOME/RIMOK.INI" "$BASE" ""
    how=(QT_QPA_PLATFORM=wayland)
    [ "$platform" = wayland ] || how=("${xwayland[@]}")
    env "${how[@]}" RIMOK_INI="$HOME/RIMOK.INI" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        timeout 60 "$RIMOK_BUILD_DIR/rimok" -e >"$E2E_WORK/rimok.log" 2>&1 || fail "rimok -e through $platform"
    [ "$(identify -format '%wx%h' "$strip_picture")" = 2560x1600 ] ||
        fail "rimok -e through $platform: RIMOK00.BMP is not 2560x1600"
    shows_pictures "rimok -e through $platform" "$meta1_width" "$meta1_height"
done
pass

# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Display servers with several monitors, for the tests of monitors and scales. Source it after lib.sh
# and e2e_begin; what it starts is ended by lib.sh's EXIT trap.
#
#   start_xorg_monitors MONITOR...   an Xorg of the dummy driver with one output per MONITOR, given as
#                                    WxH+X+Y (a trailing * for the primary); exports DISPLAY. Needs root
#   start_sway OUTPUT...             headless sway as a user of its own, one output per OUTPUT, given as
#                                    WxH+X+Y@SCALE; sets SWAY_RUN, SWAY_SOCKET, SWAY_DISPLAY (XWayland)
#   as_sway_user CMD...              CMD in sway's session, with WAYLAND_DISPLAY and nothing else of ours
#   e2e_begin_on_bus                 e2e_begin inside desktop_bus.sh's session: its bus and the folders
#                                    its dconf and xfconf services keep their stores in stay
#   detailed_base FILE               a 1600 x 1000 base picture with detail everywhere, so that a region
#                                    shifted, scaled or tiled wrongly shows
#   ink_height STRIP BARE LAYOUT     the height of day 1's ink: the rows of its cell (from LAYOUT, what
#                                    --print-layout printed) in which STRIP differs from BARE, the same
#                                    picture without the strip
#   twice_as_high HIGH2 HIGH1 WHERE  fails unless HIGH2 (day 1's ink WHERE, at scale 2) is twice HIGH1
#                                    (at scale 1), give or take the antialiased rows
#   shows_each ROWS GEOMETRY=PICTURE...
#                                    waits up to ten seconds for the screen to show each PICTURE at its
#                                    GEOMETRY (WxH+X+Y), all but the bottom ROWS (where a panel may
#                                    stand); else says which did not
#   heavy_desktop                    skips the test (exit 77) outside scripts/test --desktops, which
#                                    installs the big desktops

# An Xorg modeline of WIDTH x HEIGHT at 60 Hz: any timing the dummy driver accepts will do.
dummy_modeline() {
    local width=$1 height=$2
    local htotal=$((width + 160)) vtotal=$((height + 30))
    echo "$(awk "BEGIN { printf \"%.2f\", $htotal * $vtotal * 60 / 1000000 }") $width $((width + 48)) \
$((width + 80)) $htotal $height $((height + 3)) $((height + 8)) $vtotal +hsync -vsync"
}

start_xorg_monitors() {
    [ "$(id -u)" -eq 0 ] || fail "Xorg with the dummy driver needs root here"
    [ -f /usr/lib/xorg/modules/drivers/dummy_drv.so ] || fail "the dummy driver is not installed"
    cat >"$E2E_WORK/xorg.conf" <<'CONF'
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 512000
EndSection
Section "Monitor"
    Identifier "any"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "any"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 8192 4096
    EndSubSection
EndSection
CONF
    local fifo="$E2E_WORK/xorg-displayfd"
    mkfifo "$fifo"
    Xorg -displayfd 3 -noreset -nolisten tcp -config "$E2E_WORK/xorg.conf" -logfile "$E2E_WORK/xorg.log" \
        3>"$fifo" >"$E2E_WORK/xorg.out" 2>&1 &
    E2E_PIDS+=($!)
    local number=""
    read -r -t 20 number <"$fifo" || fail "Xorg did not start: $(tail -n 5 "$E2E_WORK/xorg.log")"
    export DISPLAY=":$number"
    local monitor index=0 right=0 bottom=0 arguments=()
    for monitor in "$@"; do
        local geometry=${monitor%\*} size place width height x y
        size=${geometry%%+*}
        place=${geometry#*+}
        width=${size%x*} height=${size#*x} x=${place%+*} y=${place#*+}
        xrandr --newmode "rimok$index" $(dummy_modeline "$width" "$height")
        xrandr --addmode "DUMMY$index" "rimok$index"
        arguments+=(--output "DUMMY$index" --mode "rimok$index" --pos "${x}x${y}")
        [ "$monitor" = "$geometry" ] || arguments+=(--primary)
        right=$((x + width > right ? x + width : right))
        bottom=$((y + height > bottom ? y + height : bottom))
        index=$((index + 1))
    done
    xrandr --fb "${right}x${bottom}" "${arguments[@]}"
    # The dummy driver reports an output connected only once a client has it probe the outputs; Qt 5
    # reads the state unprobed and leaves the others out until then.
    xrandr >/dev/null
}

start_sway() {
    if [ "$(id -u)" -eq 0 ]; then
        # sway refuses to run as root.
        SWAY_AS=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
        SWAY_USER=nobody
    else
        SWAY_AS=()
        SWAY_USER=$(id -un)
    fi
    SWAY_RUN="$E2E_WORK/sway-run"
    SWAY_HOME="$E2E_WORK/sway-home"
    mkdir -p "$SWAY_RUN" "$SWAY_HOME"
    chmod 755 "$E2E_WORK"
    chmod 700 "$SWAY_RUN"
    chown "$SWAY_USER" "$SWAY_RUN" "$SWAY_HOME"
    local output index=1
    : >"$E2E_WORK/sway.conf"
    for output in "$@"; do
        local geometry=${output%@*} scale=${output#*@}
        local size=${geometry%%+*} place=${geometry#*+}
        echo "output HEADLESS-$index mode $size scale $scale pos ${place%+*} ${place#*+}" >>"$E2E_WORK/sway.conf"
        index=$((index + 1))
    done
    chmod 644 "$E2E_WORK/sway.conf"
    (cd "$SWAY_HOME" && exec "${SWAY_AS[@]}" env -i PATH="$PATH" HOME="$SWAY_HOME" XDG_RUNTIME_DIR="$SWAY_RUN" \
        WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=$# WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$E2E_WORK/sway.conf" >"$E2E_WORK/sway.log" 2>&1) &
    E2E_PIDS+=($!)
    local _
    SWAY_SOCKET=""
    for _ in $(seq 200); do
        SWAY_SOCKET=$(ls "$SWAY_RUN"/sway-ipc.*.sock 2>/dev/null | head -n1 || true)
        [ -n "$SWAY_SOCKET" ] && [ -S "$SWAY_RUN/wayland-1" ] && break
        sleep 0.05
    done
    [ -n "$SWAY_SOCKET" ] || fail "sway did not start: $(tail -n 5 "$E2E_WORK/sway.log")"
    # XWayland's display, as sway hands it to the programs it starts.
    as_sway_user swaymsg -s "$SWAY_SOCKET" exec "echo \$DISPLAY >$SWAY_HOME/display" >/dev/null
    for _ in $(seq 100); do [ -s "$SWAY_HOME/display" ] && break; sleep 0.05; done
    SWAY_DISPLAY=$(cat "$SWAY_HOME/display" 2>/dev/null || true)
}

as_sway_user() {
    "${SWAY_AS[@]}" env -i PATH="$PATH" HOME="$SWAY_HOME" XDG_RUNTIME_DIR="$SWAY_RUN" WAYLAND_DISPLAY=wayland-1 \
        LANG=C.UTF-8 "$@"
}

detailed_base() {
    convert -size 1600x1000 gradient:'#203a80'-'#d08030' \( -size 1600x1000 pattern:checkerboard -alpha set \
        -channel A -evaluate set 30% \) -composite -type TrueColor BMP3:"$1"
}

e2e_begin_on_bus() {
    local bus=$DBUS_SESSION_BUS_ADDRESS config=$XDG_CONFIG_HOME runtime=$XDG_RUNTIME_DIR
    e2e_begin
    export DBUS_SESSION_BUS_ADDRESS=$bus XDG_CONFIG_HOME=$config XDG_RUNTIME_DIR=$runtime
}

ink_height() {
    local strip=$1 bare=$2 layout=$3 x y width height
    read -r x y width <<<"$(sed -n 's/^day=1 x=\([0-9]*\) y=\([0-9]*\) width=\([0-9]*\) .*/\1 \2 \3/p' "$layout")"
    height=$(sed -n '1s/.* height=\([0-9]*\) .*/\1/p' "$layout")
    convert "$strip" "$bare" -compose difference -composite -crop "${width}x${height}+${x}+${y}" +repage \
        -threshold 0 -trim -format '%h' info:
}

twice_as_high() {
    local high2=$1 high1=$2 where=$3
    [ "$high2" -ge $((2 * high1 - 2)) ] && [ "$high2" -le $((2 * high1 + 2)) ] ||
        fail "day 1 is $high2 pixels high $where and $high1 at scale 1"
    echo "day 1: $high1 pixels high at scale 1, $high2 $where"
}

heavy_desktop() {
    [ "${RIMOK_TEST_DESKTOPS:-}" = 1 ] || { echo "SKIP: the desktops are tested with scripts/test --desktops"; exit 77; }
}

shows_each() {
    local rows=$1 _ shown geometry size width height place
    shift
    for _ in $(seq 50); do
        xwd -root -silent | convert xwd:- "$E2E_WORK/root.png"
        shown=yes
        for geometry in "$@"; do
            size=${geometry%%+*}
            place=${geometry#*+}
            place=${place%%=*}
            width=${size%x*} height=$((${size#*x} - rows))
            convert "$E2E_WORK/root.png" -crop "${width}x$height+$place" +repage "$E2E_WORK/shown.png"
            convert "${geometry#*=}" -crop "${width}x$height+0+0" +repage "$E2E_WORK/expected.png"
            [ "$({ compare -metric AE "$E2E_WORK/shown.png" "$E2E_WORK/expected.png" null: 2>&1 || true; } |
                cut -d' ' -f1)" = 0 ] || { shown="${geometry%%=*}"; break; }
        done
        [ "$shown" = yes ] && return 0
        sleep 0.2
    done
    echo "$shown does not show $(basename "${geometry#*=}")"
    return 1
}

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Headless sway: the picture shows on its output, a new picture under the same name replaces it, crafted
# names reach sway as one plain word and run nothing; without sway's socket our own swaybg draws it.
. "$(dirname "$0")/desktop_lib.sh"
need sway swaymsg swaybg grim setpriv convert compare

# sway refuses to run as root: it and everything talking to it run as nobody, in folders of its own.
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    user=nobody
else
    as_user=()
    user=$(id -un)
fi
run=$SCRATCH/run
cwd=$SCRATCH/cwd
mkdir -p "$run" "$cwd" "$SCRATCH/home" "$SCRATCH/pictures"
chmod 700 "$run"
chown "$user" "$run" "$cwd" "$SCRATCH/home" "$SCRATCH/pictures"
printf 'output * mode 320x200\n' >"$SCRATCH/sway.conf"
chmod 644 "$SCRATCH/sway.conf"
wayland_env=(PATH="$PATH" HOME="$SCRATCH/home" XDG_RUNTIME_DIR="$run")

(cd "$cwd" && exec "${as_user[@]}" env -i "${wayland_env[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman sway -d -c "$SCRATCH/sway.conf" >"$SCRATCH/sway.log" 2>&1) &
sway_pid=$!
CLEANUPS+=("kill $sway_pid")
for _ in $(seq 200); do
    socket=$(ls "$run"/sway-ipc.*.sock 2>/dev/null | head -n1 || true)
    [ -n "$socket" ] && [ -S "$run/wayland-1" ] && break
    sleep 0.05
done
[ -n "$socket" ] || fail "sway did not start: $(cat "$SCRATCH/sway.log")"

as_nobody() { "${as_user[@]}" env -i "${wayland_env[@]}" WAYLAND_DISPLAY=wayland-1 "$@"; }
install_on() { (cd "$cwd" && as_nobody "$@" "$DRIVER" --install "$PICTURE"); }
# The output's picture once the background client has drawn it.
shows() {
    local i
    for i in $(seq 40); do
        as_nobody grim "$cwd/shot.png" 2>/dev/null && same_pixels "$cwd/shot.png" "$PICTURE" && return 0
        sleep 0.1
    done
    return 1
}

# Without sway's socket (another wlroots compositor): a swaybg of ours, replaced by the next one once
# that one is up. First, while sway draws no background of its own.
mkdir -p "$SCRATCH/pictures/plain"
PICTURE="$SCRATCH/pictures/plain/RIMOK00.BMP"
swaybg_pid() { cat "$run/rimok/swaybg.pid"; }
for colour in red green; do
    make_bmp "$PICTURE" 320x200 "xc:$colour"
    out=$(install_on) || fail "swaybg ($colour): $out"
    expect_eq "$out" Applied "swaybg result"
    shows || fail "swaybg does not show $colour"
    [ -n "${first:-}" ] || first=$(swaybg_pid)
done
second=$(swaybg_pid)
[ "$first" != "$second" ] || fail "no new swaybg"
for _ in $(seq 40); do kill -0 "$first" 2>/dev/null || break; sleep 0.05; done
! kill -0 "$first" 2>/dev/null || fail "the previous swaybg still runs"
kill -0 "$second" || fail "the new swaybg is gone"
kill "$second"

# sway answers success for a file it cannot open; we do not.
PICTURE="$SCRATCH/pictures/none.BMP"
out=$(install_on SWAYSOCK="$socket") && fail "missing picture reported: $out"
expect_eq "$out" Failed "missing picture"

crafted=("\$(touch MARKER)" "\`touch MARKER\`" "a; exec touch MARKER, b" "\"q\" #c 100%" "two  blanks   three"
         "it's" "back\\slash" "\$HOME ~ *" "表
x" "-o")
folders=(plain "${crafted[@]}")
round=0
for folder in "${folders[@]}" plain; do
    round=$((round + 1))
    mkdir -p "$SCRATCH/pictures/$folder"
    chmod 755 "$SCRATCH/pictures/$folder"
    PICTURE="$SCRATCH/pictures/$folder/RIMOK00.BMP"
    make_bmp "$PICTURE" 320x200 "gradient:rgb($((round * 20)),0,0)-rgb(0,0,$((255 - round * 20)))"
    chmod 644 "$PICTURE"
    out=$(install_on SWAYSOCK="$socket") || fail "sway, folder [$folder]: $out"
    expect_eq "$out" Applied "result for [$folder]"
    shows || fail "sway does not show the picture from [$folder]: $(grep -a -A2 "Handling command" "$SCRATCH/sway.log" | tail -4)"
done
[ -z "$(find "$SCRATCH" -name MARKER)" ] || fail "a command in a file name ran"

echo PASS

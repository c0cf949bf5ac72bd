#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# XFCE: every backdrop picture of xfdesktop in a real xfconfd, and nothing else of its channel.
. "$(dirname "$0")/desktop_bus.sh"
. "$(dirname "$0")/desktop_lib.sh"
need xfconf-query convert
mkdir -p "$SCRATCH/home"

channel=xfce4-desktop
images=(/backdrop/screen0/monitorVirtual1/workspace0/last-image
        /backdrop/screen0/monitorVirtual1/workspace1/last-image
        /backdrop/screen0/monitorHDMI-2/workspace0/last-image)
style=/backdrop/screen0/monitorVirtual1/workspace0/image-style
xfce() { install_with XDG_CURRENT_DESKTOP=XFCE DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" \
    XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR"; }

# xfdesktop has not run yet: there is nothing to set, and that is not success.
PICTURE="$SCRATCH/RIMOK00.BMP"
make_bmp "$PICTURE" 8x8 xc:blue
out=$(xfce 2>"$SCRATCH/err") && fail "empty channel reported: $out"
expect_eq "$out" Failed "without backdrops"

for property in "${images[@]}"; do
    xfconf-query -c "$channel" -p "$property" -n -t string -s /usr/share/backgrounds/old.png
done
xfconf-query -c "$channel" -p "$style" -n -t int -s 5

crafted="-x \$(touch MARKER) it's \"q\"; 表
x"
mkdir -p "$SCRATCH/$crafted"
for PICTURE in "$SCRATCH/RIMOK00.BMP" "$SCRATCH/$crafted/RIMOK00.BMP"; do
    make_bmp "$PICTURE" 8x8 xc:blue
    out=$(xfce) || fail "install into XFCE: $out"
    expect_eq "$out" Applied "result"
    for property in "${images[@]}"; do
        expect_eq "$(xfconf-query -c "$channel" -p "$property")" "$PICTURE" "$property"
    done
done
expect_eq "$(xfconf-query -c "$channel" -p "$style")" 5 "the picture style is the user's"
[ ! -e "$SCRATCH/MARKER" ] && [ ! -e "$PWD/MARKER" ] || fail "a command in the name ran"
echo PASS

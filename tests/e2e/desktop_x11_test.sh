#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A bare X server: the root window shows the picture pixel for pixel after the program has ended, a
# new picture under the same name replaces it, and the replaced pixmap is freed.
. "$(dirname "$0")/desktop_lib.sh"
need Xvfb xwd xprop convert compare

start_xvfb 320x200

root_pixmap() { xprop -root "$1" | sed -n 's/.*pixmap id # //p'; }
# Clients that hold a pixmap (the server's own client holds none).
retained_clients() { xrestop -b -m 1 2>/dev/null | grep -cE 'pixmaps +: [1-9]' || true; }

PICTURE="$SCRATCH/RIMOK00.BMP"
previous=""
for pattern in gradient:red-blue "plasma:fractal" "pattern:checkerboard"; do
    make_bmp "$PICTURE" 320x200 "$pattern"
    out=$(install_with DISPLAY="$DISPLAY") || fail "install ($pattern): $out"
    expect_eq "$out" Applied "result"
    screenshot "$SCRATCH/shot.png"
    same_pixels "$SCRATCH/shot.png" "$PICTURE" || fail "the root window does not show $pattern"
    pixmap=$(root_pixmap _XROOTPMAP_ID)
    [ -n "$pixmap" ] || fail "no _XROOTPMAP_ID"
    expect_eq "$(root_pixmap ESETROOT_PMAP_ID)" "$pixmap" "ESETROOT_PMAP_ID"
    [ "$pixmap" != "$previous" ] || fail "the pixmap was not replaced"
    previous=$pixmap
done
# Each run left one pixmap behind and freed the one before: only the last setter's resources remain.
if command -v xrestop >/dev/null; then
    expect_eq "$(retained_clients)" 1 "clients holding resources after three runs"
fi

# A picture smaller than the screen is tiled from the top-left corner, as X tiles a background.
make_bmp "$PICTURE" 100x80 gradient:yellow-green
out=$(install_with DISPLAY="$DISPLAY") || fail "small picture: $out"
screenshot "$SCRATCH/shot.png"
for offset in +0+0 +100+80 +200+0; do
    convert "$SCRATCH/shot.png" -crop "100x80$offset" +repage "$SCRATCH/tile.png"
    same_pixels "$SCRATCH/tile.png" "$PICTURE" || fail "tile at $offset"
done

# A picture that cannot be read changes nothing.
printf 'not a bitmap' >"$SCRATCH/broken.BMP"
before=$(root_pixmap _XROOTPMAP_ID)
out=$(PICTURE="$SCRATCH/broken.BMP" install_with DISPLAY="$DISPLAY") && fail "broken picture reported: $out"
expect_eq "$out" Failed "broken picture"
expect_eq "$(root_pixmap _XROOTPMAP_ID)" "$before" "root pixmap after a failure"

# A 16-bit screen takes the pixels through its own channel masks: the same picture, to the precision
# of 5 and 6 bits a channel.
start_xvfb 320x200 16
make_bmp "$PICTURE" 320x200 gradient:red-blue
out=$(install_with DISPLAY="$DISPLAY") || fail "16-bit screen: $out"
screenshot "$SCRATCH/shot.png"
expect_eq "$(compare -metric AE -fuzz 3% "$SCRATCH/shot.png" "$PICTURE" null: 2>&1 || true)" 0 "pixels on a 16-bit screen"
make_bmp "$SCRATCH/other.bmp" 320x200 gradient:blue-red
[ "$(compare -metric AE -fuzz 3% "$SCRATCH/shot.png" "$SCRATCH/other.bmp" null: 2>&1 || true)" != 0 ] ||
    fail "the 16-bit comparison cannot tell pictures apart"

# No server behind DISPLAY, and no display at all.
out=$(install_with DISPLAY=:999) && fail "absent server reported: $out"
expect_eq "$out" NoDesktop "absent X server"
out=$(install_with) && fail "no display reported: $out"
expect_eq "$out" NoDesktop "no display"
echo PASS

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Where Qt finds no platform to open (a Wayland socket that is not there and no X server, a platform
# plugin that is not installed), rimok and rimok-render say why and end with exit code 1, never by
# Qt's abort. rimok-render given the screen's size needs no display at all and makes the picture.
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
e2e_begin
prog=$(program_copy "$E2E_WORK/prog")
render="$RIMOK_BUILD_DIR/rimok-render"
base="$E2E_WORK/SEA.BMP"
make_bmp "$base" 320x200 '#204060'

# The sessions: how each leaves Qt without a platform.
sessions=(
    "no-wayland-socket:env -u DISPLAY -u QT_QPA_PLATFORM XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-none"
    "no-plugin:env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=no-such-platform"
)

for session in "${sessions[@]}"; do
    name=${session%%:*}
    read -r -a environment <<<"${session#*:}"
    for program in rimok render; do
        out="$E2E_WORK/$name-$program.png.bmp"
        if [ "$program" = rimok ]; then
            command=("$prog")
        else
            command=("$render" --base "$base" --out "$out")
        fi
        code=0
        timeout 20 "${environment[@]}" "${command[@]}" >"$E2E_WORK/$name.out" 2>"$E2E_WORK/$name.err" </dev/null ||
            code=$?
        [ "$code" -eq 1 ] || fail "$name: $program ended with $code, not 1: $(cat "$E2E_WORK/$name.err")"
        grep -q "cannot open the display" "$E2E_WORK/$name.err" ||
            fail "$name: $program does not say why: $(cat "$E2E_WORK/$name.err")"
        ! grep -qi "reinstall" "$E2E_WORK/$name.err" || fail "$name: $program advises reinstalling"
        [ ! -e "$out" ] || fail "$name: $program wrote a picture"
    done

    # The screen's size given: no display is asked for, and the picture is made for that size.
    out="$E2E_WORK/$name-screen.bmp"
    code=0
    timeout 20 "${environment[@]}" "$render" --base "$base" --out "$out" --screen 640x400 \
        >"$E2E_WORK/$name.out" 2>"$E2E_WORK/$name.err" </dev/null || code=$?
    [ "$code" -eq 0 ] || fail "$name: rimok-render --screen ended with $code: $(cat "$E2E_WORK/$name.err")"
    [ "$(bmp_size "$out" | tr -d -)" = "640 400" ] || fail "$name: the picture is $(bmp_size "$out"), not 640 400"
done
pass

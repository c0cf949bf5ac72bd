#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A save where /proc is not mounted (a bare chroot or container), by a user without root's rights: the
# unnamed temporary could not be given a name there on the kernels before 6.10, so the save must take a
# named temporary instead, and still leave nothing of ours behind. Needs root to unmount /proc in a
# mount namespace of its own.
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
[ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root to unmount /proc in a namespace"; exit 77; }
command -v unshare >/dev/null && command -v setpriv >/dev/null || { echo "SKIP: no unshare or setpriv"; exit 77; }
e2e_begin
folder="$E2E_WORK/shared"
mkdir -p "$folder"
chmod 0777 "$E2E_WORK" "$folder"
make_bmp "$folder/base.bmp" 64x48 '#336699'
chmod 0644 "$folder/base.bmp"

for round in new replace; do
    code=0
    unshare -m --propagation private sh -c '
        umount -l /proc || exit 99
        exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
            env -u DISPLAY -u WAYLAND_DISPLAY RIMOK_INI="$1/none.ini" "$2" --base "$1/base.bmp" --out "$1/RIMOK00.BMP"
    ' sh "$folder" "$RIMOK_BUILD_DIR/rimok-render" >"$E2E_WORK/$round.out" 2>"$E2E_WORK/$round.err" || code=$?
    [ "$code" -ne 99 ] || { echo "SKIP: /proc cannot be unmounted here"; exit 77; }
    [ "$code" -eq 0 ] || fail "$round: the save without /proc failed ($code): $(cat "$E2E_WORK/$round.err")"
    [ "$(bmp_size "$folder/RIMOK00.BMP")" = "64 48" ] || fail "$round: no whole picture was saved"
    leftovers=$(find "$folder" -mindepth 1 -name '.*')
    [ -z "$leftovers" ] || fail "$round: the save left $leftovers"
done
pass

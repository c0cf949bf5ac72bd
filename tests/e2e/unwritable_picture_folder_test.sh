#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A base picture in a folder its user cannot write (a system wallpaper folder, owned by root): the
# wallpaper goes to $XDG_DATA_HOME/rimok/RIMOK00.BMP (the folder made 0700), which is said once on
# stderr and installed; nothing is written beside the picture. The unattended run under a real X
# server and the daily run, each as an ordinary user (nobody). Needs root to act as that user.
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
[ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root to run as another user"; exit 77; }
command -v setpriv >/dev/null || { echo "SKIP: no setpriv"; exit 77; }
e2e_begin
chmod 0755 "$E2E_WORK"
start_xvfb 1024x768x24

prog=$(program_copy "$E2E_WORK/prog")
chmod 0755 "$E2E_WORK/prog" "$prog"
backgrounds="$E2E_WORK/backgrounds"
mkdir -p "$backgrounds"
base="$backgrounds/SEA.BMP"
make_bmp "$base" 1024x768 '#204060'
chmod 0755 "$backgrounds"
chmod 0644 "$base"

user_home="$E2E_WORK/user"
mkdir -p "$user_home/run"
chmod 0700 "$user_home" "$user_home/run"
ini="$user_home/RIMOK.INI"
write_settings "$ini" "$base" ""
chown -R nobody:nogroup "$user_home"
data="$user_home/.local/share/rimok"
made="$data/RIMOK00.BMP"

# as_user CMD...: CMD as nobody, in a world of its own; the exit code in $code.
as_user() {
    code=0
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env -u XDG_DATA_HOME HOME="$user_home" XDG_RUNTIME_DIR="$user_home/run" \
        XDG_CONFIG_HOME="$user_home/.config" RIMOK_INI="$ini" "$@" </dev/null || code=$?
}

# The unattended run: made in the data folder, installed on the X root window, said once.
as_user timeout 30 "$prog" -e >"$E2E_WORK/unattended.out" 2>"$E2E_WORK/unattended.err"
[ "$code" = 0 ] || fail "the unattended run ended with $code: $(cat "$E2E_WORK/unattended.err")"
[ -f "$made" ] || fail "no RIMOK00.BMP in $data: $(cat "$E2E_WORK/unattended.err")"
[ "$(stat -c '%a %U' "$data")" = "700 nobody" ] || fail "the data folder is $(stat -c '%a %U' "$data")"
[ "$(bmp_size "$made" | tr -d -)" = "1024 768" ] || fail "RIMOK00.BMP is $(bmp_size "$made")"
cmp -s "$base" "$made" && fail "RIMOK00.BMP has no day strip"
[ "$(ls "$backgrounds")" = SEA.BMP ] || fail "something was written beside the base picture: $(ls "$backgrounds")"
[ "$(grep -c "RIMOK00.BMP goes to $data/" "$E2E_WORK/unattended.err")" = 1 ] ||
    fail "the new place is not said once on stderr: $(cat "$E2E_WORK/unattended.err")"
root=$(xprop -root _XROOTPMAP_ID 2>/dev/null || true)
[[ "$root" == *"pixmap id #"* ]] || fail "no wallpaper on the X root window: $root"
screenshot "$E2E_WORK/screen.png"
[ "$(count_colour "$E2E_WORK/screen.png" '#204060' 0 0 100 100)" = 10000 ] || fail "the screen does not show the picture"
[ -n "$(ini_value "$ini" MAKDATE)" ] || fail "MAKDATE was not recorded"

# The daily run of the next day (no display): the same place.
rm "$made"
sed -i "s|^MAKDATE=.*\r\$|MAKDATE=00/01/01\r|" "$ini"
as_user env -u DISPLAY timeout 30 "$prog" --daily >"$E2E_WORK/daily.out" 2>"$E2E_WORK/daily.err"
[ -f "$made" ] || fail "the daily run made no RIMOK00.BMP in $data: $(cat "$E2E_WORK/daily.err")"
grep -q "RIMOK00.BMP goes to $data/" "$E2E_WORK/daily.err" || fail "the daily run does not say where the picture went"
[ "$(ls "$backgrounds")" = SEA.BMP ] || fail "the daily run wrote beside the base picture"
pass

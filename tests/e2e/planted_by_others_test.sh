#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What another user can plant, planted by a real second user: a link named RIMOK00.BMP in a folder of
# theirs, pointing at a file of ours, and a rimok-install-wallpaper beside a copy of rimok-render in a
# shared folder. Neither is followed nor run: the save through the link is refused and nothing is
# written; --install says why it does not run the installer and installs nothing, the picture saved.
# The saver is root and an ordinary user (nobody). Needs root to make the second user.
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
[ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root to make a second user"; exit 77; }
command -v setpriv >/dev/null && command -v useradd >/dev/null || { echo "SKIP: no setpriv or useradd"; exit 77; }
e2e_begin
chmod 0755 "$E2E_WORK"
other=rimok-planter
if ! id -u "$other" >/dev/null 2>&1; then
    useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$other" ||
        id -u "$other" >/dev/null 2>&1 || fail "cannot make the user $other"
fi
other_uid=$(id -u "$other")
as_other=(setpriv --reuid="$other" --regid="$(id -g "$other")" --clear-groups)

# render SAVER ARGS...: rimok-render as SAVER (root or nobody), with no settings file and no display;
# its exit code in rc, its stderr in $E2E_WORK/err.
render() {
    local saver=$1
    shift
    local as=()
    [ "$saver" = root ] || as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    rc=0
    "${as[@]}" env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR HOME=/nonexistent \
        RIMOK_INI="$E2E_WORK/none.ini" "$@" >"$E2E_WORK/out" 2>"$E2E_WORK/err" </dev/null || rc=$?
}

saver_uid() { if [ "$1" = root ]; then echo 0; else id -u nobody; fi; }

make_bmp "$E2E_WORK/pic.bmp" 64x48 '#336699'
chmod 0644 "$E2E_WORK/pic.bmp"

# The planted link: each case is "saver folder-mode link-target", the target under the saver's own
# folder. The folder mode lets the saver write the planter's folder or not (root writes any).
for case in "root 0755 precious.txt" "nobody 0777 precious.txt" "nobody 0777 .ssh/authorized_keys"; do
    read -r saver mode target <<<"$case"
    mine="$E2E_WORK/$saver-$mode-${target%%/*}"
    theirs="$E2E_WORK/theirs-$saver-$mode-${target%%/*}"
    mkdir -p "$mine/.ssh" "$theirs"
    [ "$target" != precious.txt ] || echo "precious" >"$mine/precious.txt"
    chown -R "$(saver_uid "$saver")" "$mine"
    chown "$other" "$theirs"
    chmod "$mode" "$theirs"
    "${as_other[@]}" cp "$E2E_WORK/pic.bmp" "$theirs/pic.bmp"
    "${as_other[@]}" ln -s "$mine/$target" "$theirs/RIMOK00.BMP" || fail "$case: the planter cannot make the link"
    render "$saver" "$RIMOK_BUILD_DIR/rimok-render" --base "$theirs/pic.bmp"
    [ "$rc" -eq 1 ] || fail "$case: the save through the planted link ended with $rc: $(cat "$E2E_WORK/err")"
    grep -q "ファイル $theirs/RIMOK00.BMP を作成できません" "$E2E_WORK/err" ||
        fail "$case: no cannot-create message: $(cat "$E2E_WORK/err")"
    grep -q "Permission denied" "$E2E_WORK/err" || fail "$case: no reason on stderr: $(cat "$E2E_WORK/err")"
    if [ "$target" = precious.txt ]; then
        [ "$(cat "$mine/precious.txt")" = precious ] || fail "$case: the file the link points at was replaced"
    else
        [ ! -e "$mine/$target" ] || fail "$case: the file the link points at was made"
    fi
    [ -z "$(find "$mine" "$theirs" -name '.*rimok-*')" ] || fail "$case: a temporary was left"

    # The same link made by the saver is followed: the test sees a followed link.
    rm "$theirs/RIMOK00.BMP"
    ln -s "$mine/$target" "$theirs/RIMOK00.BMP"
    chown -h "$(saver_uid "$saver")" "$theirs/RIMOK00.BMP"
    render "$saver" "$RIMOK_BUILD_DIR/rimok-render" --base "$theirs/pic.bmp"
    [ "$rc" -eq 0 ] || fail "$case: the save through the saver's own link failed: $(cat "$E2E_WORK/err")"
    [ "$(bmp_size "$mine/$target")" = "64 48" ] || fail "$case: the saver's own link was not saved through"
done

# The planted installer: a script that leaves a mark when it runs. Each case is "saver where owner
# mode": the folder holding the copies of rimok-render and the installer (shared: 1777, private: the
# saver's, 0755), who owns the installer, and its mode.
mark="$E2E_WORK/marks"
mkdir -p "$mark"
chmod 0777 "$mark"
for case in "root shared planter 0755" "nobody shared planter 0755" "nobody shared saver 0755" \
    "nobody private saver 0775" "root private saver 0757"; do
    read -r saver where owner mode <<<"$case"
    folder="$E2E_WORK/install-$saver-$where-$owner-$mode"
    mkdir -p "$folder"
    if [ "$where" = shared ]; then
        chmod 1777 "$folder"
    else
        chown "$(saver_uid "$saver")" "$folder"
        chmod 0755 "$folder"
    fi
    install -m 0755 -o "$(saver_uid "$saver")" "$RIMOK_BUILD_DIR/rimok-render" "$folder/rimok-render"
    printf '#!/bin/sh\ntouch "%s/ran"\n' "$mark" >"$E2E_WORK/planted.sh"
    as=(); [ "$owner" = planter ] && as=("${as_other[@]}")
    "${as[@]}" install -m "$mode" "$E2E_WORK/planted.sh" "$folder/rimok-install-wallpaper"
    [ "$owner" = planter ] || chown "$(saver_uid "$saver")" "$folder/rimok-install-wallpaper"
    mkdir -p "$E2E_WORK/pictures-$saver"
    chown "$(saver_uid "$saver")" "$E2E_WORK/pictures-$saver"
    out="$E2E_WORK/pictures-$saver/$where-$owner-$mode.bmp"
    rm -f "$mark/ran"
    render "$saver" "$folder/rimok-render" --base "$E2E_WORK/pic.bmp" --out "$out" --install
    [ ! -e "$mark/ran" ] || fail "$case: the planted installer ran"
    [ "$rc" -eq 1 ] || fail "$case: --install ended with $rc: $(cat "$E2E_WORK/err")"
    [ "$(bmp_size "$out")" = "64 48" ] || fail "$case: the picture was not saved"
    grep -q "^rimok-render: 壁紙 $out を設定できません" "$E2E_WORK/err" || fail "$case: no cannot-install message"
    case "$owner $where $mode" in
        planter*) why="is owned by user $other_uid, neither root nor you" ;;
        *shared*) why="$folder may be written by others (mode 1777)" ;;
        *) why="$folder/rimok-install-wallpaper may be written by others (mode $mode)" ;;
    esac
    grep -qF "cannot be installed: $folder/rimok-install-wallpaper is not run: " "$E2E_WORK/err" &&
        grep -qF "$why" "$E2E_WORK/err" || fail "$case: the reason is not given: $(cat "$E2E_WORK/err")"
done

# An installer that only root and the saver can change runs.
folder="$E2E_WORK/install-trusted"
mkdir -p "$folder"
install -m 0755 "$RIMOK_BUILD_DIR/rimok-render" "$folder/rimok-render"
install -m 0755 "$E2E_WORK/planted.sh" "$folder/rimok-install-wallpaper"
rm -f "$mark/ran"
render root "$folder/rimok-render" --base "$E2E_WORK/pic.bmp" --out "$E2E_WORK/trusted.bmp" --install
[ "$rc" -eq 0 ] && [ -e "$mark/ran" ] || fail "a trusted installer did not run ($rc): $(cat "$E2E_WORK/err")"
pass

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# GNOME's keys written into a real dconf database through a real session bus.
. "$(dirname "$0")/desktop_bus.sh"
. "$(dirname "$0")/desktop_lib.sh"
need gsettings dconf gio convert

export XDG_DATA_HOME="$SCRATCH/data"
mkdir -p "$SCRATCH/home"
session() {
    install_with ${XDG_DATA_DIRS:+XDG_DATA_DIRS=$XDG_DATA_DIRS} XDG_CURRENT_DESKTOP="$1" DBUS_SESSION_BUS_ADDRESS="${BUS:-$DBUS_SESSION_BUS_ADDRESS}" \
        XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" XDG_DATA_HOME="$XDG_DATA_HOME" ${2:+GSETTINGS_BACKEND=$2}
}
# The key's string without the quotes GVariant text puts around it (' or ", whichever the value lacks).
key() { local v; v=$(gsettings get org.gnome.desktop.background "$1"); v=${v#?}; echo "${v%?}"; }
# Whether the URI, read through GIO, gives exactly the bytes of the file.
names() { gio cat "$1" | cmp -s - "$2"; }

# A plain name and a crafted one; each must end up as the URI of exactly that file.
crafted="it's \$(touch MARKER) \`touch MARKER\` \"q\"; #100% 表
x"
for folder in plain "$crafted"; do
    mkdir -p "$SCRATCH/$folder"
    PICTURE="$SCRATCH/$folder/RIMOK00.BMP"
    make_bmp "$PICTURE" 16x16 "xc:rgb(${#folder},0,0)"
    out=$(cd "$SCRATCH" && session ubuntu:GNOME) || fail "install into GNOME: $out"
    expect_eq "$out" Applied "result"
    uri=$(key picture-uri)
    expect_eq "$(key picture-uri-dark)" "$uri" "dark key"
    expect_eq "$(dconf read /org/gnome/desktop/background/picture-uri)" \
        "$(gsettings get org.gnome.desktop.background picture-uri)" "dconf database"
    names "$uri" "$PICTURE" || fail "the URI $uri does not name the picture"
    [ ! -e "$SCRATCH/MARKER" ] || fail "a command in the name ran"
done
[ -s "$XDG_CONFIG_HOME/dconf/user" ] || fail "no dconf database written"

# Budgie reads the same key but needs a name it has never shown each time.
PICTURE="$SCRATCH/plain/RIMOK00.BMP"
seen=()
for round in 1 2 3; do
    make_bmp "$PICTURE" 16x16 "xc:rgb($((round * 60)),0,0)"
    out=$(session Budgie:GNOME) || fail "Budgie: $out"
    copy=$(key picture-uri)
    names "$copy" "$PICTURE" || fail "Budgie copy $round is not the new picture"
    seen+=("$copy")
done
expect_eq "$(printf '%s\n' "${seen[@]}" | sort -u | wc -l)" 3 "different names for three pictures"
case "${seen[0]}" in "file://$XDG_DATA_HOME/rimok/"*) ;; *) fail "copy outside XDG_DATA_HOME: ${seen[0]}" ;; esac

# A store that keeps nothing must not pass for success.
out=$(session GNOME memory) && fail "memory backend reported: $out"
expect_eq "$out" Failed "memory backend"

# Cinnamon and MATE keep the picture in schemas of their own, MATE as a plain path.
PICTURE="$SCRATCH/$crafted/RIMOK00.BMP"
if gsettings list-schemas | grep -x org.cinnamon.desktop.background >/dev/null; then
    out=$(session X-Cinnamon) || fail "Cinnamon: $out"
    uri=$(gsettings get org.cinnamon.desktop.background picture-uri)
    uri=${uri#?}
    names "${uri%?}" "$PICTURE" || fail "Cinnamon's URI $uri does not name the picture"
fi
if gsettings list-schemas | grep -x org.mate.background >/dev/null; then
    PICTURE="$SCRATCH/plain/RIMOK00.BMP"
    out=$(session MATE) || fail "MATE: $out"
    expect_eq "$(dconf read /org/mate/desktop/background/picture-filename)" "'$PICTURE'" "MATE's plain path"
fi

# A schema that is not installed is an answer, not an abort of the whole program.
out=$(XDG_DATA_DIRS=$SCRATCH/no-schemas session GNOME 2>"$SCRATCH/err") && fail "missing schema reported: $out"
expect_eq "$out" Failed "missing schema"
grep "org.gnome.desktop.background is not installed" "$SCRATCH/err" >/dev/null || fail "reason: $(cat "$SCRATCH/err")"

# Without a session bus nothing can be written, and the result says so.
out=$(BUS="unix:path=$SCRATCH/no-bus" session GNOME) && fail "no bus reported: $out"
expect_eq "$out" NoDesktop "without a session bus"
echo PASS

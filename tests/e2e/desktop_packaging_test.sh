#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The desktop integration as installed: valid entries, an AppStream entry that names the menu entry,
# icons of the sizes their folders claim, manual pages that format cleanly and name the folders of the
# prefix installed to, units that name the installed program, the window's class matching the menu
# entry. (The Debian package is built and checked by scripts/test-package.)
. "$(dirname "$0")/desktop_lib.sh"
need convert identify
: "${RIMOK_SOURCE_DIR:?set by CTest}"
root=$SCRATCH/root
DESTDIR=$root cmake --install "$RIMOK_BUILD_DIR" --prefix /usr >"$SCRATCH/install.log" || fail "install: $(cat "$SCRATCH/install.log")"
share=$root/usr/share
app_id=org.rimok.rimok
desktop_entry=$share/applications/$app_id.desktop

for entry in "$desktop_entry" "$share/rimok/rimok-autostart.desktop"; do
    [ -f "$entry" ] || fail "not installed: $entry"
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$entry" || fail "invalid: $entry"
    fi
done
grep -qx 'Exec=rimok -e' "$share/rimok/rimok-autostart.desktop" || fail "the autostart entry does not run rimok -e"
grep -qx 'TryExec=rimok' "$share/rimok/rimok-autostart.desktop" || fail "the autostart entry would start a removed program"
grep -q '^Name\[ja\]=' "$desktop_entry" || fail "no Japanese name"

# The software centres find the program through its AppStream entry, and the entry's launchable
# through the menu entry of that name.
metainfo=$share/metainfo/$app_id.metainfo.xml
[ -f "$metainfo" ] || fail "no AppStream entry $metainfo"
grep -q "<id>$app_id</id>" "$metainfo" || fail "the AppStream entry has another id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the AppStream entry does not launch $app_id.desktop"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --pedantic --no-net "$metainfo" >"$SCRATCH/appstream.log" 2>&1 ||
        fail "AppStream entry: $(cat "$SCRATCH/appstream.log")"
fi

for size in 16 22 24 32 48 64 128 256; do
    icon=$share/icons/hicolor/${size}x${size}/apps/rimok.png
    expect_eq "$(identify -format '%wx%h' "$icon")" "${size}x${size}" "icon size"
done
[ -f "$share/icons/hicolor/scalable/apps/rimok.svg" ] || fail "no scalable icon"
# The PNGs are rendered from the SVG and committed; they must not fall behind it.
if command -v rsvg-convert >/dev/null; then
    rsvg-convert --width 48 --height 48 --format png --output "$SCRATCH/48.png" "$RIMOK_SOURCE_DIR/packaging/rimok.svg"
    same_pixels "$SCRATCH/48.png" "$share/icons/hicolor/48x48/apps/rimok.png" ||
        fail "icons/ is older than rimok.svg: run packaging/render-icons.sh"
fi

for page in rimok rimok-render; do
    man_file=$share/man/man1/$page.1.gz
    [ -f "$man_file" ] || fail "no manual page $page"
    warnings=$(zcat "$man_file" | groff -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "$page.1: $warnings"
    # mandoc reads the date of the title line and finds no fault of style.
    if command -v mandoc >/dev/null; then
        warnings=$(zcat "$man_file" | mandoc -T lint -W warning 2>&1)
        [ -z "$warnings" ] || fail "$page.1: $warnings"
    fi
    for section in OPTIONS "EXIT STATUS" ENVIRONMENT FILES "SEE ALSO"; do
        zcat "$man_file" | grep "^\.SH \"\?$section\"\?\$" >/dev/null || fail "$page.1 has no $section"
    done
done
# The pages as man shows them: the roff strings they define are filled in.
shown_page() { zcat "$1" | groff -man -Tutf8 -rLL=200n 2>/dev/null | col -bx | tr -s ' '; }
shown_page "$share/man/man1/rimok.1.gz" | grep 'install -D -m 644 /usr/share/rimok/rimok-autostart.desktop' >/dev/null ||
    fail "rimok.1 names the wrong folder"
# Installed under another prefix, the pages name its folders and carry the version.
local_root=$SCRATCH/local
DESTDIR=$local_root cmake --install "$RIMOK_BUILD_DIR" --prefix /usr/local >"$SCRATCH/install-local.log" ||
    fail "install: $(cat "$SCRATCH/install-local.log")"
local_page=$(shown_page "$local_root/usr/local/share/man/man1/rimok.1.gz")
grep -q 'install -D -m 644 /usr/local/share/rimok/rimok-autostart.desktop' <<<"$local_page" ||
    fail "rimok.1 under /usr/local does not name /usr/local/share"
! grep -q '/usr/share/rimok' <<<"$local_page" || fail "rimok.1 under /usr/local still names /usr/share"
version=$("$RIMOK_BUILD_DIR/rimok" --version | sed 's/^rimok //')
for page in rimok rimok-render; do
    shown_page "$local_root/usr/local/share/man/man1/$page.1.gz" | tail -n 1 | grep "rimok $version" >/dev/null ||
        fail "$page.1 does not carry the version $version"
done

units=$root/usr/lib/systemd/user
grep -qx 'ExecStart=/usr/bin/rimok --daily' "$units/rimok.service" || fail "the service does not run /usr/bin/rimok --daily"
grep -qx 'ExecStart=/usr/local/bin/rimok --daily' "$local_root/usr/local/lib/systemd/user/rimok.service" ||
    fail "under /usr/local the service does not run /usr/local/bin/rimok --daily"
grep -q '^TimeoutStartSec=' "$units/rimok.service" || fail "the service has no start timeout"
grep -qx 'Persistent=true' "$units/rimok.timer" || fail "the timer does not catch up"
grep -qx 'WantedBy=timers.target' "$units/rimok.timer" || fail "the timer cannot be enabled"
[ -x "$root/usr/bin/rimok" ] || fail "the units name a program that is not installed"

# The installed rimok-render finds the program it installs through: without a desktop that program
# gives the cannot-install message.
convert -size 64x48 xc:'#204060' "BMP3:$SCRATCH/base.bmp"
rc=0
env -u DISPLAY -u WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS= XDG_CURRENT_DESKTOP= RIMOK_INI="$SCRATCH/none.ini" \
    "$root/usr/bin/rimok-render" \
    --base "$SCRATCH/base.bmp" --out "$SCRATCH/out.bmp" --install 2>"$SCRATCH/install.err" || rc=$?
expect_eq "$rc" 1 "rimok-render --install without a desktop"
if ! grep -q "壁紙 $SCRATCH/out.bmp を設定できません。" "$SCRATCH/install.err" ||
    grep -q "rimok-install-wallpaper" "$SCRATCH/install.err"; then
    fail "rimok-render --install as installed: $(cat "$SCRATCH/install.err")"
fi
[ -f "$SCRATCH/out.bmp" ] || fail "rimok-render --install as installed made no picture"

# The window manager links the window to the menu entry through its class.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xprop >/dev/null; then
    start_xvfb 1024x768
    mkdir -p "$SCRATCH/app" "$SCRATCH/run" && chmod 700 "$SCRATCH/run"
    cp "$RIMOK_BUILD_DIR/rimok" "$SCRATCH/app/"
    (cd "$SCRATCH/app" && exec env XDG_RUNTIME_DIR="$SCRATCH/run" XDG_CONFIG_HOME="$SCRATCH/config" \
        QT_QPA_PLATFORM=xcb ./rimok >/dev/null 2>&1) &
    app=$!
    CLEANUPS+=("kill $app")
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n1 || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "rimok showed no window"
    class=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
    xprop -id "$window" WM_CLASS | grep "\"$class\"" >/dev/null || fail "WM_CLASS $(xprop -id "$window" WM_CLASS) lacks $class"
fi

echo PASS

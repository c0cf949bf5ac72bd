# SPDX-License-Identifier: MIT
# Shared by the desktop_*_test.sh scripts: a private scratch folder, the install driver, small checks.
# Sourced, not run. Pipelines end in "grep >/dev/null", not "grep -q": under pipefail an early exit of
# grep fails the writer.
set -euo pipefail
# The tools print the Japanese in file names only under a UTF-8 locale; a bare machine may have none set.
export LC_ALL=C.UTF-8

: "${RIMOK_BUILD_DIR:?set by CTest}"
DRIVER="$RIMOK_BUILD_DIR/desktop_tests"
SCRATCH=$(mktemp -d /tmp/rimok-desktop.XXXXXX)
chmod 755 "$SCRATCH"
CLEANUPS=()
cleanup() {
    local i
    for ((i = ${#CLEANUPS[@]} - 1; i >= 0; i--)); do eval "${CLEANUPS[i]}" || true; done
    rm -rf "$SCRATCH"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
# 77 tells CTest the test was skipped: only the big desktops are, outside scripts/test --desktops.
skip() { echo "SKIP: $*"; exit 77; }
# What a test needs is installed by scripts/test; a missing program is a failure, never a quiet pass.
need() { local p; for p in "$@"; do command -v "$p" >/dev/null || fail "$p is not installed"; done; }
expect_eq() { [ "$1" = "$2" ] || fail "$3: expected [$2], got [$1]"; }

# Runs the driver with only the environment given (plus PATH and HOME), like a fresh session would.
install_with() {
    env -i PATH="$PATH" HOME="${TEST_HOME:-$SCRATCH/home}" "$@" "$DRIVER" --install "$PICTURE"
}

# A 24-bit BMP of the given size and ImageMagick pattern.
make_bmp() { convert -size "$2" "$3" -type TrueColor "BMP3:$1"; }

# Whether two pictures have the same pixels, every one.
same_pixels() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]; }

# Starts an X server of the given size (and depth, 24 unless given) for the rest of the script and
# exports DISPLAY. -noreset: the server outlives its last client, as a session's server does.
start_xvfb() {
    exec 3>"$SCRATCH/display"
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "${1}x${2:-24}" >"$SCRATCH/xvfb.log" 2>&1 &
    CLEANUPS+=("kill $!")
    local _
    for _ in $(seq 100); do [ -s "$SCRATCH/display" ] && break; sleep 0.05; done
    exec 3>&-
    DISPLAY=:$(cat "$SCRATCH/display")
    export DISPLAY
}

# The root window as the user sees it, desktop windows included.
screenshot() { xwd -root -silent | convert xwd:- "$1"; }

# Waits up to four seconds for the screen to show the picture, or the part of it in GEOMETRY
# (WxH+X+Y, for desktops whose icons cover the rest).
screen_shows() {
    local _ crop=()
    [ -z "${2:-}" ] || crop=(-crop "$2" +repage)
    convert "$1" "${crop[@]}" "$SCRATCH/expected.png"
    for _ in $(seq 40); do
        screenshot "$SCRATCH/shot.png" && convert "$SCRATCH/shot.png" "${crop[@]}" "$SCRATCH/shot.png" &&
            same_pixels "$SCRATCH/shot.png" "$SCRATCH/expected.png" && return 0
        sleep 0.1
    done
    return 1
}

# A desktop's session on a fresh X server: the display also for the services the bus starts, a home
# of its own, theirs too (evolution, gvfs and the keyring keep their files there, not in the caller's).
start_session() {
    start_xvfb "$1"
    export HOME=$SCRATCH/home
    mkdir -p "$HOME"
    dbus-update-activation-environment DISPLAY HOME
}

# The mutter-based shells give up without a system bus (they ask logind and accountsservice, and do
# without answers); a private one is enough. Exports DBUS_SYSTEM_BUS_ADDRESS.
start_system_bus() {
    dbus-daemon --session --fork --address="unix:path=$SCRATCH/system_bus" --print-pid=4 4>"$SCRATCH/system_bus.pid"
    CLEANUPS+=("kill $(cat "$SCRATCH/system_bus.pid")")
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$SCRATCH/system_bus"
}

# The heavy desktops run only under scripts/test --desktops.
heavy_desktop() { [ "${RIMOK_TEST_DESKTOPS:-}" = 1 ] || skip "the desktops are tested with scripts/test --desktops"; }

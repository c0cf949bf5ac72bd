# Shared by the desktop_*_test.sh scripts: a private scratch folder, the install driver, small checks.
# Sourced, not run.
set -euo pipefail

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
skip() { echo "SKIP: $*"; exit 0; }
need() { local p; for p in "$@"; do command -v "$p" >/dev/null || skip "$p is not installed"; done; }
expect_eq() { [ "$1" = "$2" ] || fail "$3: expected [$2], got [$1]"; }

# Runs the driver with only the environment given (plus PATH and HOME), like a fresh session would.
install_with() {
    env -i PATH="$PATH" HOME="${TEST_HOME:-$SCRATCH/home}" "$@" "$DRIVER" --install "$PICTURE"
}

# A 24-bit BMP of the given size and ImageMagick pattern.
make_bmp() { convert -size "$2" "$3" -type TrueColor "BMP3:$1"; }

# Whether two pictures have the same pixels, every one.
same_pixels() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]; }

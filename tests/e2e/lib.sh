# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2034  # the variables are for the tests that source this
# Shared by the end-to-end tests: a private world (HOME, runtime folder, work folder), a real X server
# of our own, waiting without guessing, screenshots, and a fake clock for the program.
# Source it, then call e2e_begin. Everything started through these helpers is ended by the EXIT trap.
#
#   e2e_begin                 private HOME, XDG_RUNTIME_DIR and $E2E_WORK; trap for cleaning up
#   start_xvfb [WxHxD]        an X server on a free display; exports DISPLAY
#   program_copy FOLDER       copies rimok into FOLDER (so RIMOK.INI lands beside it); prints its path
#   start_program VAR CMD...  starts CMD in the background, its pid in VAR, its output in $E2E_WORK/VAR.log
#   at_date DATE CMD...       CMD with the clock starting at DATE ("1996-01-15 12:00:00") and running
#   wait_for_window NAME [S]  waits until a window titled exactly NAME is mapped; prints its id
#   wait_for_exit PID S       waits at most S seconds for PID (started here) to end; its exit code in
#                             $EXIT_CODE. Not in $(...): only this shell can collect the code
#   wait_for_output X S CMD   runs CMD until it prints X, at most S seconds; prints the last output
#   wait_for_error_box MAIN   waits for the error box beside the main window MAIN; prints its id
#   screenshot FILE           the whole screen as a PNG
#   make_bmp FILE WxH COLOUR  a 24-bit BMP with a 40-byte header
#   bmp_size FILE             "W H" from a BMP's header (height as stored: negative for top-down)
#   fail MESSAGE / pass       end the test

set -euo pipefail

E2E_PIDS=()
E2E_WORK=""

fail() {
    echo "FAIL: $*" >&2
    if [ -n "$E2E_WORK" ]; then
        local log
        for log in "$E2E_WORK"/*.log; do
            [ -s "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
        done
    fi
    exit 1
}

pass() {
    echo "PASS: ${1:-$(basename "$0" .sh)}"
    exit 0
}

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${E2E_PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    if [ -n "$E2E_WORK" ] && [ -z "${E2E_KEEP:-}" ]; then
        rm -rf "$E2E_WORK"
    fi
}

e2e_begin() {
    : "${RIMOK_BUILD_DIR:?RIMOK_BUILD_DIR must name the build folder}"
    : "${RIMOK_SOURCE_DIR:?RIMOK_SOURCE_DIR must name the source folder}"
    E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/rimok-e2e.XXXXXX")
    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM
    mkdir -p "$E2E_WORK/home" "$E2E_WORK/run"
    chmod 0700 "$E2E_WORK/run"
    export HOME="$E2E_WORK/home"
    export XDG_RUNTIME_DIR="$E2E_WORK/run"
    export XDG_CONFIG_HOME="$HOME/.config"
    # A bare X server: no desktop, no Wayland, no session bus of the caller's, no settings override.
    unset XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION XDG_SESSION_TYPE WAYLAND_DISPLAY \
        DBUS_SESSION_BUS_ADDRESS RIMOK_INI RIMOK_SHORT_DATE RIMOK_DATE_SEPARATOR QT_QPA_PLATFORM \
        GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION SWAYSOCK
    export LANG=C.UTF-8
}

start_xvfb() {
    local geometry=${1:-1024x768x24}
    local fifo="$E2E_WORK/displayfd"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$geometry" 3>"$fifo" \
        >"$E2E_WORK/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    local number=""
    # Xvfb writes the display number once it accepts clients.
    read -r -t 20 number <"$fifo" || fail "Xvfb did not start"
    [ -n "$number" ] || fail "Xvfb gave no display number"
    export DISPLAY=":$number"
}

program_copy() {
    local folder=$1
    mkdir -p "$folder"
    cp "$RIMOK_BUILD_DIR/rimok" "$folder/rimok"
    echo "$folder/rimok"
}

start_program() {
    local var=$1
    shift
    "$@" >"$E2E_WORK/$var.log" 2>&1 &
    local pid=$!
    E2E_PIDS+=("$pid")
    printf -v "$var" '%s' "$pid"
}

# The clock starts at DATE and runs on; the monotonic clock stays real, so timers fire on time. File
# times stay real too: fontconfig compares them with its caches, and under a faked stat() it would find
# every cache stale and rewrite the machine's font caches with times of that date.
at_date() {
    local date=$1
    shift
    local lib
    lib=$(find_libfaketime) || fail "libfaketime is not installed (package faketime)"
    LD_PRELOAD="$lib" FAKETIME="@$date" FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 "$@"
}

find_libfaketime() {
    local lib
    for lib in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
        [ -f "$lib" ] && { echo "$lib"; return 0; }
    done
    return 1
}

# Polls every 50 ms; prints the first matching window's id.
wait_for_window() {
    local name=$1 seconds=${2:-10}
    local deadline=$((SECONDS + seconds)) ids
    while [ "$SECONDS" -lt "$deadline" ]; do
        ids=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null || true)
        if [ -n "$ids" ]; then
            echo "$ids" | head -n 1
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# Runs CMD every 50 ms until it prints EXPECTED, for at most S seconds; prints the last output.
wait_for_output() {
    local expected=$1 seconds=$2
    shift 2
    local deadline=$((SECONDS + seconds)) output=""
    while :; do
        output=$("$@" 2>/dev/null || true)
        [ "$output" = "$expected" ] && { echo "$output"; return 0; }
        [ "$SECONDS" -lt "$deadline" ] || { echo "$output"; return 1; }
        sleep 0.05
    done
}

wait_for_exit() {
    local pid=$1 seconds=$2
    local deadline=$((SECONDS + seconds))
    EXIT_CODE=""
    while kill -0 "$pid" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
    EXIT_CODE=0
    wait "$pid" || EXIT_CODE=$?
}

# Milliseconds since the epoch, for timing what the program does.
now_ms() { date +%s%3N; }

screenshot() {
    import -window root "png:$1"
}

make_bmp() {
    local file=$1 size=$2 colour=$3
    convert -size "$size" "xc:$colour" -type TrueColor BMP3:"$file"
}

bmp_size() {
    [ "$(head -c 2 "$1")" = "BM" ] || { echo "not a BMP"; return 1; }
    od -An -t d4 -j 18 -N 8 "$1" | awk '{ print $1, $2 }'
}

# The value of KEY in section [RIMOK] of an INI file.
ini_value() {
    tr -d '\r' <"$1" |
        awk -v key="$2" -F= '/^\[/ { inside = ($0 == "[RIMOK]") } inside && $1 == key { sub(/^[^=]*=/, ""); print; exit }'
}

# The keys of section [RIMOK], in the order of the file.
ini_keys() {
    tr -d '\r' <"$1" | awk -F= '/^\[/ { inside = ($0 == "[RIMOK]"); next } inside && NF { print $1 }'
}

# The keys the settings file holds, in the order in which they are written.
RIMOK_KEYS="PRNTPOS Y_SPACE X_SPACE DAYCLAR FNTSIZE FNTNAME ORGPATH MAKDATE NORDAYC SATDAYC SUNDAYC HOLDAYC
TDYDAYC NOTODAY FNTSTYL HOLDY01 HOLDY02 HOLDY03 HOLDY04 HOLDY05 HOLDY06 HOLDY07 HOLDY08 HOLDY09 HOLDY10 HOLDY11
HOLDY12"

# A settings file as the program writes it with its default settings, naming a base picture, with the
# MAKDATE given (empty: no wallpaper made yet). Code page 932, CRLF line ends.
write_settings() {
    local file=$1 base=$2 makdate=$3
    {
        printf '[RIMOK]\r\nPRNTPOS=1\r\nY_SPACE=50\r\nX_SPACE=20\r\nDAYCLAR=10\r\nFNTSIZE=14\r\n'
        printf 'FNTNAME=ＭＳ ゴシック\r\nORGPATH=%s\r\nMAKDATE=%s\r\n' "$base" "$makdate"
        printf 'NORDAYC=clWhite\r\nSATDAYC=clAqua\r\nSUNDAYC=clRed\r\nHOLDAYC=clFuchsia\r\nTDYDAYC=clYellow\r\n'
        printf 'NOTODAY=0\r\nFNTSTYL=1\r\n'
        local month
        for month in 01 02 03 04 05 06 07 08 09 10 11 12; do
            printf 'HOLDY%s=\r\n' "$month"
        done
    } | iconv -f UTF-8 -t CP932 >"$file"
}

# A folder under the build folder for screenshots worth looking at after the run.
artifacts_dir() {
    local dir
    dir="$RIMOK_BUILD_DIR/e2e-artifacts/$(basename "$0" .sh)"
    mkdir -p "$dir"
    echo "$dir"
}

# "X Y W H" of a window, frame excluded.
window_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}

# How many pixels of exactly COLOUR ("#RRGGBB") a PNG holds inside W x H at X,Y.
count_colour() {
    local file=$1 colour=$2 x=$3 y=$4 w=$5 h=$6
    convert "$file" -crop "${w}x${h}+${x}+${y}" +repage -depth 8 txt:- |
        grep -ci " ${colour}\b" || true
}

# The visible windows titled NAME other than the one given, one id a line.
other_windows() {
    xdotool search --onlyvisible --name "^${1}\$" 2>/dev/null | grep -v -x "$2" || true
}

# The error box carries the title RIMOK, as the main window does: waits for a second such window
# beside MAIN; prints its id.
wait_for_error_box() {
    local main=$1 seconds=${2:-5}
    local deadline=$((SECONDS + seconds)) box
    while [ "$SECONDS" -lt "$deadline" ]; do
        box=$(other_windows RIMOK "$main" | head -n 1)
        [ -n "$box" ] && { echo "$box"; return 0; }
        sleep 0.05
    done
    return 1
}

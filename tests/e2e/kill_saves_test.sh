#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Saves killed at random moments: rimok-render writing a large picture, and the unattended run
# (`rimok -e` under Xvfb) writing the picture and a large settings file. After every kill each target
# is the whole old file or the whole new one, and nothing of ours outlives the next save: at most the
# killed save's own named temporary may wait for it (only where the file system has no unnamed files,
# or in the instant between naming the finished file and the rename), and every completed save leaves
# the folder holding the targets alone. Once on the temporary folder, once on a FUSE mount (named
# temporaries) when bindfs can mount one. About 30 seconds in all.
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
e2e_begin
RENDER="$RIMOK_BUILD_DIR/rimok-render"
PROG="$RIMOK_BUILD_DIR/rimok"

# A uniform random wait of up to $1 milliseconds, as seconds for sleep.
random_wait() {
    local ms=$((RANDOM * 32768 + RANDOM))
    ms=$((ms % ($1 + 1)))
    printf '%d.%03d' $((ms / 1000)) $((ms % 1000))
}

# The names in FOLDER besides the TARGETS given, one a line.
others_in() {
    local folder=$1
    shift
    local path name keep target
    for path in "$folder"/* "$folder"/.[!.]* "$folder"/..?*; do
        [ -e "$path" ] || [ -L "$path" ] || continue
        name=${path##*/}
        keep=0
        for target in "$@"; do
            [ "$name" = "$target" ] && keep=1
        done
        [ "$keep" = 1 ] || echo "$name"
    done
}

# After a kill: at most one file besides the targets, and it must be a temporary of ours.
check_after_kill() {
    local what=$1 folder=$2
    shift 2
    local others
    others=$(others_in "$folder" "$@")
    [ -z "$others" ] && return 0
    [ "$(echo "$others" | wc -l)" = 1 ] || fail "$what: several files left after a kill: $others"
    [[ "$others" =~ ^\..+\.rimok-[0-9]+$ ]] || fail "$what: a file not of our making appeared: $others"
    LEFT=$((LEFT + 1))
}

# After a completed save: the targets alone.
check_after_save() {
    local what=$1 folder=$2
    shift 2
    local others
    others=$(others_in "$folder" "$@")
    [ -z "$others" ] || fail "$what: a completed save left $others"
}

# FILE must be byte for byte one of the files named after it.
check_whole() {
    local what=$1 file=$2
    shift 2
    local candidate
    for candidate in "$@"; do
        cmp -s "$file" "$candidate" && return 0
    done
    fail "$what: $(basename "$file") is neither the old nor the new file ($(stat -c %s "$file") bytes)"
}

# --- rimok-render: the picture ----------------------------------------------------------------------

# kill_render FOLDER SECONDS: kills renders into FOLDER for that long.
kill_render() {
    local folder=$1 seconds=$2
    local base="$folder/SEA.BMP" out="$folder/RIMOK00.BMP" ini="$E2E_WORK/render.ini"
    make_bmp "$base" 3000x2000 '#204060'
    write_settings "$ini" "$base" ""
    # The two pictures the renders take turns making.
    local date_a=1996-01-15 date_b=1996-02-15
    "$RENDER" --ini "$ini" --date $date_a --out "$E2E_WORK/a.bmp" || fail "rimok-render did not make a picture"
    "$RENDER" --ini "$ini" --date $date_b --out "$E2E_WORK/b.bmp" || fail "rimok-render did not make a picture"
    cmp -s "$E2E_WORK/a.bmp" "$E2E_WORK/b.bmp" && fail "the two months gave the same picture"
    # How long one whole render takes: the kills fall anywhere in it.
    local start full
    start=$(now_ms)
    "$RENDER" --ini "$ini" --date $date_a || fail "rimok-render did not make the picture"
    full=$(($(now_ms) - start))
    check_whole "render" "$out" "$E2E_WORK/a.bmp"
    local deadline=$((SECONDS + seconds)) turn=0 pid date
    KILLS=0
    LEFT=0
    while [ "$SECONDS" -lt "$deadline" ] || [ "$KILLS" -lt 10 ]; do
        turn=$((turn + 1))
        date=$([ $((turn % 2)) = 1 ] && echo $date_b || echo $date_a)
        "$RENDER" --ini "$ini" --date "$date" 2>/dev/null &
        pid=$!
        sleep "$(random_wait "$full")"
        kill -KILL "$pid" 2>/dev/null && KILLS=$((KILLS + 1))
        wait "$pid" 2>/dev/null || true
        check_whole "render kill $turn" "$out" "$E2E_WORK/a.bmp" "$E2E_WORK/b.bmp"
        check_after_kill "render kill $turn" "$folder" SEA.BMP RIMOK00.BMP
        # Every few kills, and whenever one left its temporary, a save that runs to its end.
        if [ $((turn % 5)) = 0 ] || [ -n "$(others_in "$folder" SEA.BMP RIMOK00.BMP)" ]; then
            "$RENDER" --ini "$ini" --date "$date" || fail "render $turn: a save after a kill failed"
            check_whole "render $turn" "$out" "$([ "$date" = $date_a ] && echo "$E2E_WORK/a.bmp" || echo "$E2E_WORK/b.bmp")"
            check_after_save "render $turn" "$folder" SEA.BMP RIMOK00.BMP
        fi
    done
    echo "rimok-render in $folder: $KILLS kills of a ${full} ms save, $LEFT left a temporary for the next save"
}

mkdir -p "$E2E_WORK/pics"
kill_render "$E2E_WORK/pics" 6

fuse_mounted=""
if [ "$(id -u)" = 0 ] && command -v bindfs >/dev/null && [ -e /dev/fuse ]; then
    mkdir -p "$E2E_WORK/fuse-source" "$E2E_WORK/fuse"
    if bindfs "$E2E_WORK/fuse-source" "$E2E_WORK/fuse" 2>/dev/null; then
        fuse_mounted="$E2E_WORK/fuse"
        trap 'umount "$fuse_mounted" 2>/dev/null; e2e_cleanup' EXIT
        kill_render "$E2E_WORK/fuse" 5
        [ "$LEFT" -gt 0 ] || fail "on FUSE no kill left a named temporary: the fallback was not tried"
    fi
fi
[ -n "$fuse_mounted" ] || echo "note: no FUSE mount (needs root, bindfs and /dev/fuse); named temporaries untried"

# --- the unattended run: the picture and the settings file ------------------------------------------

start_xvfb 1024x768x24
pics="$E2E_WORK/unattended"
conf="$E2E_WORK/conf"
mkdir -p "$pics" "$conf"
base="$pics/SEA.BMP"
make_bmp "$base" 2400x1600 '#204060'
export RIMOK_INI="$conf/RIMOK.INI"
# A settings file with a large section of another program's after ours: its save takes a while, and
# that section must come through every kill whole.
write_settings "$E2E_WORK/old.ini" "$base" "96/01/14"
{
    printf '[OTHER]\r\n'
    seq -f 'LINE%.0f=some value another program keeps here' 1 400000 | sed 's/$/\r/'
} >>"$E2E_WORK/old.ini"
cp "$E2E_WORK/a.bmp" "$E2E_WORK/old.bmp" 2>/dev/null || make_bmp "$E2E_WORK/old.bmp" 10x10 '#000000'

# The unattended run at a fixed date, started so that $! is the program itself, for kill.
faketime_lib=$(find_libfaketime) || fail "libfaketime is not installed (package faketime)"
unattended() {
    exec env LD_PRELOAD="$faketime_lib" FAKETIME="@1996-01-15 12:00:00" FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 "$PROG" -e
}

# One run to its end gives the new files.
cp "$E2E_WORK/old.ini" "$RIMOK_INI"
cp "$E2E_WORK/old.bmp" "$pics/RIMOK00.BMP"
start=$(now_ms)
unattended >"$E2E_WORK/unattended.log" 2>&1 &
pid=$!
# The saves are over once the settings file has changed; the window then waits 3 s to close.
while cmp -s "$RIMOK_INI" "$E2E_WORK/old.ini"; do
    [ $(($(now_ms) - start)) -lt 30000 ] || fail "the unattended run wrote no settings file"
    sleep 0.02
done
saved=$(($(now_ms) - start))
wait_for_exit "$pid" 15 || fail "the unattended run did not end"
[ "$EXIT_CODE" = 0 ] || fail "the unattended run failed ($EXIT_CODE)"
cp "$RIMOK_INI" "$E2E_WORK/new.ini"
cp "$pics/RIMOK00.BMP" "$E2E_WORK/new.bmp"
[ "$(ini_value "$E2E_WORK/new.ini" MAKDATE)" = "96/01/15" ] || fail "the run did not write MAKDATE"
tail -n 1 "$E2E_WORK/new.ini" | grep -q '^LINE400000=' || fail "the other program's section did not come through"
cmp -s "$E2E_WORK/new.bmp" "$E2E_WORK/old.bmp" && fail "the run did not make a new picture"

# An unattended run to its end: it removes anything a kill left.
run_to_end() {
    local what=$1
    cp "$E2E_WORK/old.ini" "$RIMOK_INI"
    unattended >>"$E2E_WORK/unattended.log" 2>&1 &
    pid=$!
    wait_for_exit "$pid" 20 || fail "$what: the unattended run did not end"
    [ "$EXIT_CODE" = 0 ] || fail "$what: the unattended run failed ($EXIT_CODE)"
    check_whole "$what" "$RIMOK_INI" "$E2E_WORK/new.ini"
    check_whole "$what" "$pics/RIMOK00.BMP" "$E2E_WORK/new.bmp"
    check_after_save "$what (pictures)" "$pics" SEA.BMP RIMOK00.BMP
    check_after_save "$what (settings)" "$conf" RIMOK.INI
}

deadline=$((SECONDS + 8))
kills=0
LEFT=0
turn=0
while [ "$SECONDS" -lt "$deadline" ] || [ "$kills" -lt 5 ]; do
    turn=$((turn + 1))
    cp "$E2E_WORK/old.ini" "$RIMOK_INI"
    cp "$E2E_WORK/old.bmp" "$pics/RIMOK00.BMP"
    unattended >>"$E2E_WORK/unattended.log" 2>&1 &
    pid=$!
    sleep "$(random_wait $((saved + saved / 5)))"
    kill -KILL "$pid" 2>/dev/null && kills=$((kills + 1))
    wait "$pid" 2>/dev/null || true
    check_whole "unattended kill $turn" "$RIMOK_INI" "$E2E_WORK/old.ini" "$E2E_WORK/new.ini"
    check_whole "unattended kill $turn" "$pics/RIMOK00.BMP" "$E2E_WORK/old.bmp" "$E2E_WORK/new.bmp"
    check_after_kill "unattended kill $turn (pictures)" "$pics" SEA.BMP RIMOK00.BMP
    check_after_kill "unattended kill $turn (settings)" "$conf" RIMOK.INI
    if [ -n "$(others_in "$pics" SEA.BMP RIMOK00.BMP)$(others_in "$conf" RIMOK.INI)" ]; then
        run_to_end "after unattended kill $turn"
    fi
done
echo "rimok -e: $kills kills within its first $saved ms, $LEFT left a temporary for the next save"
run_to_end "the last run"
pass

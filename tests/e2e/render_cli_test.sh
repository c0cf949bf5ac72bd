#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# rimok-render as a black box: exit codes, stdout, stderr and the files it writes, with no display at
# all (it must choose the offscreen platform itself) and once under a real X server.

set -u
RENDER="${RIMOK_BUILD_DIR:?}/rimok-render"
CONVERT=/usr/bin/convert
work=$(mktemp -d)
xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

# A bare machine: no display, no settings of the user's, the default date form.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM RIMOK_INI RIMOK_SHORT_DATE RIMOK_DATE_SEPARATOR \
    DBUS_SESSION_BUS_ADDRESS XDG_CURRENT_DESKTOP XDG_SESSION_TYPE XDG_RUNTIME_DIR
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME" "$work/pics"

passed=0
failed=0
ok() { passed=$((passed + 1)); echo "ok - $1"; }
not_ok() {
    failed=$((failed + 1))
    echo "not ok - $1"
    echo "  exit code: $rc"
    sed 's/^/  stdout: /' "$work/stdout" | head -20
    sed 's/^/  stderr: /' "$work/stderr" | head -20
}
# check NAME CONDITION...: the condition is a command run as it stands.
check() {
    local name=$1
    shift
    if "$@"; then ok "$name"; else not_ok "$name"; fi
}

# Every line on stderr, whatever the run, starts with the program's name: the runs whose stderr has
# a line without it.
unmarked=()
# run [VAR=value...] -- ARGS...: rimok-render with those variables set; fills rc, out, err.
run() {
    local vars=()
    while [ "$1" != "--" ]; do vars+=("$1"); shift; done
    shift
    env ${vars[@]+"${vars[@]}"} "$RENDER" "$@" >"$work/stdout" 2>"$work/stderr" </dev/null
    rc=$?
    out=$(cat "$work/stdout")
    err=$(cat "$work/stderr")
    if grep -q -v '^rimok-render: ' "$work/stderr"; then
        unmarked+=("$*: $(grep -v -m 1 '^rimok-render: ' "$work/stderr")")
    fi
}

# A settings file in code page 932 from UTF-8 lines.
write_ini() {
    local file=$1
    shift
    printf '%s\r\n' "[RIMOK]" "$@" | iconv -f UTF-8 -t CP932 >"$file"
}

# The number of pixels in which two pictures differ.
pixels_differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

"$CONVERT" -size 640x480 xc:'#102030' BMP3:"$work/pics/dark.bmp"
"$CONVERT" -size 800x600 xc:'#203040' BMP3:"$work/pics/sea.bmp"
# The settings file as the programs find it, missing: the defaults. (--ini must name a file that is
# there.)
no_ini="$work/none.ini"
export RIMOK_INI="$no_ini"

# --- usage ------------------------------------------------------------------------------------------

for help in --help -h; do
    run -- "$help"
    check "$help prints the usage to stdout" [ "$rc" = 0 -a -z "$err" ]
    check "$help names every option" grep -q -- '--print-settings' "$work/stdout"
done
help_text=$out
run -- --ini "$work/none.ini" --out x.png -h
check "-h whatever else the line holds" [ "$rc" = 0 -a "$out" = "$help_text" ]
for version in --version -V; do
    run -- "$version"
    check "$version" [ "$rc" = 0 -a "$out" = "rimok-render 1.0.0" -a -z "$err" ]
done

while IFS= read -r line; do
    read -r -a args <<<"$line"
    run -- "${args[@]}"
    check "wrong usage: $line" [ "$rc" = 2 -a -z "$out" ]
    check "wrong usage: what is wrong, first: $line" grep -q -v '^rimok-render: usage:' <(head -n 1 "$work/stderr")
    check "wrong usage prints the usage line: $line" grep -q '^rimok-render: usage: rimok-render' "$work/stderr"
done <<'CASES'
--bogus
picture.bmp
--ini
--date 1996-02-30
--date 96-01-15
--date 1996-1-15
--screen 640
--screen 0x480
--screen 640x-480
--screen 640x480x1
--install=yes
--out=
-hV
--out x.png
--out /tmp/bmp
--out x.bmp.jpg
--monitor
--monitor=
--monitor DP-1 --screen 640x480
CASES

# Files named on the command line that cannot be what they stand for: wrong usage, nothing made.
mkfifo "$work/fifo"
while IFS='|' read -r name message args; do
    read -r -a args <<<"$args"
    run -- --base "$work/pics/dark.bmp" "${args[@]}"
    check "$name: exit 2, nothing on stdout" [ "$rc" = 2 -a -z "$out" ]
    check "$name: what is wrong, first" [ "$(head -n 1 "$work/stderr")" = "rimok-render: $message" ]
done <<CASES
--ini naming a missing file|--ini wants a settings file it can read: $work/none.ini (No such file or directory)|--ini $work/none.ini --out $work/e0.bmp
--ini naming a file in a missing folder|--ini wants a settings file it can read: $work/no/RIMOK.INI (No such file or directory)|--ini $work/no/RIMOK.INI --out $work/e0.bmp
--ini naming a folder|--ini wants a regular file: $work/pics is a folder|--ini $work/pics --out $work/e0.bmp
--ini naming a pipe|--ini wants a regular file: $work/fifo is no regular file|--ini $work/fifo --out $work/e0.bmp
--ini naming a device|--ini wants a regular file: /dev/null is no regular file|--ini /dev/null --out $work/e0.bmp
--out naming a PNG|--out wants a file name ending in .bmp, as the picture is a BMP: $work/e0.png|--out $work/e0.png
--out without an extension|--out wants a file name ending in .bmp, as the picture is a BMP: $work/e0|--out $work/e0
--out naming only an extension|--out wants a file name ending in .bmp, as the picture is a BMP: $work/.bmp|--out $work/.bmp
CASES
check "wrong files: nothing written" [ -z "$(ls "$work" | grep '^e0')" -a ! -e "$work/.bmp" ]
run -- --base "$work/pics/dark.bmp" --out "$work/UPPER.BMP"
check "--out ending in .BMP is a BMP name too" [ "$rc" = 0 -a -f "$work/UPPER.BMP" ]

# --- the default settings, no display ------------------------------------------------------------

run -- --base "$work/pics/dark.bmp" --out "$work/out.bmp" --date 1996-01-15 --print-layout
check "default settings: success" [ "$rc" = 0 -a -z "$err" ]
check "default settings: 32 lines, the header first" [ "$(wc -l <"$work/stdout")" = 32 ]
check "no display: the screen is the base picture's size, nothing fitted" grep -q '^screen=640x480 halfwidth=[0-9]* halfheight=[0-9]* height=[0-9]* picture=640x480 fitted=640x480$' "$work/stdout"
check "the picture is written, the base picture's size" [ "$(identify -format '%wx%h' "$work/out.bmp" 2>/dev/null)" = 640x480 ]
check "the settings file is not written" [ ! -e "$no_ini" ]

# The column: right-aligned 20 pixels from the right edge, from 50 down in steps of half the
# height plus 10; the two-digit numbers half a "29" further left.
read -r hw hh <<<"$(sed -n '1s/.*halfwidth=\([0-9]*\) halfheight=\([0-9]*\).*/\1 \2/p' "$work/stdout")"
layout_ok=true
for day in $(seq 1 31); do
    x=$((640 - hw - 20 - (day >= 10 ? hw : 0)))
    y=$(((day - 1) * (hh + 10) + 50))
    grep -q "^day=$day x=$x y=$y width=[0-9]* colour=" "$work/stdout" || { layout_ok=false; echo "  day $day: want x=$x y=$y"; }
done
check "every day at its place in the column" $layout_ok
check "the day colours by name" grep -q '^day=1 .* colour=clFuchsia$' "$work/stdout"
check "today in its colour" grep -q '^day=15 .* colour=clYellow$' "$work/stdout"
check "days in order" [ "$(sed -n '2,$s/^day=\([0-9]*\) .*/\1/p' "$work/stdout" | tr '\n' ' ')" = "$(seq -s ' ' 1 31) " ]

run -- --base "$work/pics/sea.bmp" --date 1996-01-15
check "without --out the picture goes beside the base picture" [ "$rc" = 0 -a -z "$out$err" -a -f "$work/pics/RIMOK00.BMP" ]
check "it has the base picture's size" [ "$(identify -format '%wx%h' "$work/pics/RIMOK00.BMP" 2>/dev/null)" = 800x600 ]

# The BMP that "convert photo.jpg photo.bmp" writes (a 124-byte header) makes the same picture as the
# 40-byte form of the same pixels, with and without an alpha channel.
"$CONVERT" -size 640x480 xc:'#102030' "$work/pics/dark-v5.bmp"
"$CONVERT" -size 640x480 xc:'#102030' -alpha set "$work/pics/dark-v5-alpha.bmp"
for form in dark-v5 dark-v5-alpha; do
    run -- --base "$work/pics/$form.bmp" --out "$work/$form-out.bmp" --date 1996-01-15
    check "$form: success" [ "$rc" = 0 -a -z "$err" ]
    check "$form: the same picture as from the 40-byte form" cmp -s "$work/$form-out.bmp" "$work/out.bmp"
done

run -- --base "$work/pics/dark.bmp" --out "$work/far.bmp" --screen 1600x1200 --print-layout
check "--screen: the strip is placed for that screen" grep -q '^screen=1600x1200 ' "$work/stdout"
check "--screen: the picture is fitted to it first" grep -q ' picture=640x480 fitted=1600x1200$' "$work/stdout"
check "--screen: the wallpaper has the screen's size" [ "$rc" = 0 -a "$(identify -format '%wx%h' "$work/far.bmp" 2>/dev/null)" = 1600x1200 ]

# --- errors ------------------------------------------------------------------------------------------

# expect_error NAME MESSAGE [VAR=value...] -- ARGS...: exit 1 and the message, with "。", last on
# stderr, each of its lines after the program's name.
expect_error() {
    local name=$1 message=$2 expected
    shift 2
    run "$@"
    expected=$(printf '%s。\n' "$message" | sed 's/^/rimok-render: /')
    check "$name: exit 1 and the message" \
        [ "$rc" = 1 -a "$(tail -n "$(wc -l <<<"$expected")" "$work/stderr")" = "$expected" ]
}

printf 'not a picture' >"$work/pics/broken.bmp"
printf 'icon' >"$work/pics/logo.ico"
expect_error "missing base picture" "ファイル $work/pics/none.bmp は開けません" \
    -- --base "$work/pics/none.bmp" --out "$work/e1.bmp"
check "missing base picture: nothing written" [ ! -e "$work/e1.bmp" ]
expect_error "base picture with a four-letter extension" "拡張子 . の画像形式は処理できません" \
    -- --base "$work/pics/sea.text" --out "$work/e2.bmp"
expect_error "base picture with an unknown extension" "拡張子 .GIF の画像形式は処理できません" \
    -- --base "$work/pics/sea.gif" --out "$work/e2.bmp"
expect_error "a missing JPEG" "ファイル $work/pics/sea.jpeg は開けません" \
    -- --base "$work/pics/sea.jpeg" --out "$work/e2.bmp"
expect_error "no base picture chosen" "拡張子 . の画像形式は処理できません" \
    -- --out "$work/e2.bmp"
expect_error "an icon as base picture" "ビットマップを持っている時のみイメージの変更が可能です" \
    -- --base "$work/pics/logo.ico" --out "$work/e2.bmp"
expect_error "a broken bitmap" "ビットマップイメージが不正です" \
    -- --base "$work/pics/broken.bmp" --out "$work/e2.bmp"
check "no picture written on a base picture error" [ ! -e "$work/e2.bmp" ]
cp "$RIMOK_SOURCE_DIR/tests/fixtures/malformed/header-size-20.bmp" "$work/pics/h20.bmp"
expect_error "a bitmap with an unknown header" "ビットマップイメージが不正です" \
    -- --base "$work/pics/h20.bmp" --out "$work/e2.bmp"
check "a refused bitmap: the reason on stderr before the message" \
    [ "$(head -n 1 "$work/stderr")" = "rimok-render: header size 20 not supported" ]
expect_error "a base path with no code page 932 form" \
    "パス $work/pics/😀.bmp にはシフトJISで書けない文字があるので使えません" \
    -- --base "$work/pics/😀.bmp" --out "$work/e2.bmp"
long="$work/pics/$(printf 'a%.0s' $(seq 1 300)).bmp"
expect_error "a base path over 255 bytes" "パス $long は 255 バイトを超えるので使えません" \
    -- --base "$long" --out "$work/e2.bmp"
expect_error "an output file that cannot be created" "ファイル $work/no/such/folder.bmp を作成できません" \
    -- --base "$work/pics/dark.bmp" --out "$work/no/such/folder.bmp"

# A date form that does not give yy/MM/dd: the strip stops before its first day, after the layout's
# header.
expect_error "short date form m/d/yy" "'1/' は整数ではありません" \
    RIMOK_SHORT_DATE=m/d/yy -- --base "$work/pics/dark.bmp" --out "$work/e3.bmp" \
    --date 1996-01-15 --print-layout
check "short date form m/d/yy: only the header" [ "$(wc -l <"$work/stdout")" = 1 ]
check "short date form m/d/yy: nothing written" [ ! -e "$work/e3.bmp" ]
expect_error "a separator the form does not use" "'96-01-01' は日付ではありません" \
    RIMOK_SHORT_DATE=yy-MM-dd -- --base "$work/pics/dark.bmp" --out "$work/e3.bmp" \
    --date 1996-01-15 --print-layout
check "a separator the form does not use: only the header" [ "$(wc -l <"$work/stdout")" = 1 ]

expect_error "installing without a desktop" "壁紙 $work/inst.bmp を設定できません" \
    -- --base "$work/pics/dark.bmp" --out "$work/inst.bmp" --install
check "installing without a desktop: the picture is still made" [ -f "$work/inst.bmp" ]
check "installing without a desktop: two lines, the reason first" [ "$(wc -l <"$work/stderr")" = 2 ] &&
    check "installing without a desktop: the reason names the saved picture and the missing desktop" \
        grep -q "^rimok-render: the picture is saved as $work/inst.bmp, but cannot be installed: no desktop session" \
        <(head -n 1 "$work/stderr")

# A file name with a line break: both lines of the message carry the program's name.
expect_error "a base picture whose name has a line break" "パス $work/pics/two
lines.bmp には改行があるので使えません" -- --base "$work/pics/two
lines.bmp" --out "$work/e6.bmp"
check "a name with a line break: the message on two lines" [ "$(wc -l <"$work/stderr")" = 2 ]

# --- settings read from the file ---------------------------------------------------------------------

# The main window's scroll bars bring distances above their maxima down, and leave negative ones.
write_ini "$work/limits.ini" PRNTPOS=0 Y_SPACE=450 X_SPACE=-5 DAYCLAR=31 FNTSIZE=12 "FNTNAME=ＭＳ ゴシック" \
    "ORGPATH=$work/pics/dark.bmp" MAKDATE=96/01/14 NORDAYC=clWhite SATDAYC=\$00C0FFEE SUNDAYC=clRed \
    HOLDAYC=clFuchsia TDYDAYC=clYellow NOTODAY=1 FNTSTYL=3 HOLDY01=7 HOLDY02= HOLDY03= HOLDY04= HOLDY05= \
    HOLDY06= HOLDY07= HOLDY08= HOLDY09= HOLDY10= HOLDY11= "HOLDY12=24 25"
sum_before=$(md5sum <"$work/limits.ini")
run -- --ini "$work/limits.ini" --date 1996-01-15 --print-settings
check "--print-settings: success" [ "$rc" = 0 -a -z "$err" ]
expected_settings="PRNTPOS=0
Y_SPACE=400
X_SPACE=-5
DAYCLAR=30
FNTSIZE=12
FNTNAME=ＭＳ ゴシック
ORGPATH=$work/pics/dark.bmp
MAKDATE=96/01/15
NORDAYC=clWhite
SATDAYC=\$00C0FFEE
SUNDAYC=clRed
HOLDAYC=clFuchsia
TDYDAYC=clYellow
NOTODAY=1
FNTSTYL=3
HOLDY01=7
HOLDY02=
HOLDY03=
HOLDY04=
HOLDY05=
HOLDY06=
HOLDY07=
HOLDY08=
HOLDY09=
HOLDY10=
HOLDY11=
HOLDY12=24 25
NATHOLDY=0
OUTLINE=0
INIPATH=$work/limits.ini
TODAY=96/01/15
LASTMAKDATE=96/01/14"
check "--print-settings: every field, the window's limits applied" [ "$out" = "$expected_settings" ]

run -- --ini "$work/limits.ini" --out "$work/limits.bmp" --date 1996-01-15 --print-layout
check "settings from the file: success" [ "$rc" = 0 -a -z "$err" ]
check "settings from the file: the file is left as it was" [ "$(md5sum <"$work/limits.ini")" = "$sum_before" ]
hh12=$(sed -n '1s/.*halfheight=\([0-9]*\) .*/\1/p' "$work/stdout")
check "settings from the file: the column at the left, the limited distances" \
    grep -q "^day=2 x=-5 y=$((400 + hh12 + 30)) width=" "$work/stdout"
check "settings from the file: Saturdays in the stored colour" grep -q '^day=6 .* colour=\$00C0FFEE$' "$work/stdout"
check "settings from the file: today not marked" grep -q '^day=15 .* colour=clFuchsia$' "$work/stdout"

# A holiday list with two blanks in a row: the days before the empty piece is reached are drawn.
write_ini "$work/blanks.ini" PRNTPOS=1 Y_SPACE=50 X_SPACE=20 DAYCLAR=10 FNTSIZE=14 "FNTNAME=ＭＳ ゴシック" \
    "ORGPATH=$work/pics/dark.bmp" NORDAYC=clWhite SATDAYC=clAqua SUNDAYC=clRed HOLDAYC=clFuchsia \
    TDYDAYC=clYellow NOTODAY=0 FNTSTYL=1 "HOLDY07=1 2 3 4 5  7"
expect_error "a holiday list with two blanks in a row" "'' は整数ではありません" \
    -- --ini "$work/blanks.ini" --out "$work/e4.bmp" --date 1996-07-10 --print-layout
check "two blanks in a row: the header and the five days before" \
    [ "$(sed -n '2,$s/^day=\([0-9]*\) .*/\1/p' "$work/stdout" | tr '\n' ' ')" = "1 2 3 4 5 " ]
check "two blanks in a row: nothing written" [ ! -e "$work/e4.bmp" ]

# The picture is drawn before its path beside the base picture is made, as the make button does: with
# a holiday list that stops the drawing and a path that would not fit, the list's error is the one
# reported. The base picture's own path fits; RIMOK00.BMP beside it needs one byte more than 255.
deep="$work/pics/$(printf 'd%.0s' $(seq 1 $((244 - ${#work} - 6))))"
mkdir -p "$deep"
cp "$work/pics/dark.bmp" "$deep/s.bmp"
write_ini "$work/deep.ini" PRNTPOS=1 Y_SPACE=50 X_SPACE=20 DAYCLAR=10 FNTSIZE=14 "FNTNAME=ＭＳ ゴシック" \
    "ORGPATH=$deep/s.bmp" NORDAYC=clWhite SATDAYC=clAqua SUNDAYC=clRed HOLDAYC=clFuchsia \
    TDYDAYC=clYellow NOTODAY=0 FNTSTYL=1 "HOLDY07=1 2 3 4 5  7"
expect_error "a bad holiday list and an output path over 255 bytes: the list's error" "'' は整数ではありません" \
    -- --ini "$work/deep.ini" --date 1996-07-10
expect_error "an output path over 255 bytes after a good drawing" "パス $deep/RIMOK00.BMP は 255 バイトを超えるので使えません" \
    -- --ini "$work/deep.ini" --date 1996-08-10
check "an output path over 255 bytes: nothing written" [ -z "$(ls "$deep" | grep -v '^s.bmp$')" ]

write_ini "$work/wide.ini" PRNTPOS=1 Y_SPACE=50 X_SPACE=20 DAYCLAR=10 FNTSIZE=14 "FNTNAME=ＭＳ ゴシック" \
    "ORGPATH=$work/pics/dark.bmp" NORDAYC=clWhite SATDAYC=clAqua SUNDAYC=clRed HOLDAYC=clFuchsia \
    TDYDAYC=clYellow NOTODAY=0 FNTSTYL=1 "HOLDY03=１５"
expect_error "full-width digits in a holiday list" "'１５' は整数ではありません" \
    -- --ini "$work/wide.ini" --out "$work/e5.bmp" --date 1996-03-10 --print-layout
check "full-width digits: only the header" [ "$(wc -l <"$work/stdout")" = 1 ]

# --- the national holidays of the year ------------------------------------------------------------

run -- --date 2026-09-20 --print-holidays
check "--print-holidays: success, nothing drawn" [ "$rc" = 0 -a -z "$err" ]
expected_holidays="month=1 days=1 12
month=2 days=11 23
month=3 days=20
month=4 days=29
month=5 days=3 4 5 6
month=6 days=
month=7 days=20
month=8 days=11
month=9 days=21 22 23
month=10 days=12
month=11 days=3 23
month=12 days="
check "--print-holidays: the twelve months of 2026" [ "$out" = "$expected_holidays" ]
run -- --date 2027-03-10 --print-holidays
check "--print-holidays: the equinox on a Sunday gives the Monday" grep -qx 'month=3 days=21 22' "$work/stdout"
run -- --date 1947-05-03 --print-holidays
check "--print-holidays: before the law, no holidays" [ "$(grep -c ' days=$' "$work/stdout")" = 12 ]
run -- --print-holidays
check "--print-holidays: today's year by default" [ "$rc" = 0 -a "$(wc -l <"$work/stdout")" = 12 ]

# The choice in the settings file: the strip follows this year's law, and the file is only read.
write_ini "$work/national.ini" PRNTPOS=1 Y_SPACE=50 X_SPACE=20 DAYCLAR=10 FNTSIZE=14 "FNTNAME=ＭＳ ゴシック" \
    "ORGPATH=$work/pics/dark.bmp" NORDAYC=clWhite SATDAYC=clAqua SUNDAYC=clRed HOLDAYC=clFuchsia \
    TDYDAYC=clYellow NOTODAY=0 FNTSTYL=1 HOLDY09=30 NATHOLDY=1
national_sum=$(md5sum <"$work/national.ini")
run -- --ini "$work/national.ini" --date 2026-09-20 --print-settings
check "NATHOLDY=1 is printed" grep -qx 'NATHOLDY=1' "$work/stdout"
run -- --ini "$work/national.ini" --out "$work/national.bmp" --date 2026-09-20 --print-layout
check "NATHOLDY=1: success" [ "$rc" = 0 -a -z "$err" ]
holiday_days() { sed -n 's/^day=\([0-9]*\) .* colour=clFuchsia$/\1/p' "$work/stdout" | tr '\n' ' '; }
check "NATHOLDY=1: 21 22 23 and the added 30 in the holiday colour, the 15th not" [ "$(holiday_days)" = "21 22 23 30 " ]
check "NATHOLDY=1: Sunday the 27th keeps its colour" grep -q '^day=27 .* colour=clRed$' "$work/stdout"
run -- --ini "$work/national.ini" --out "$work/national.bmp" --date 2026-12-20 --print-layout
check "NATHOLDY=1: no holiday in December 2026" [ "$(holiday_days)" = "" ]
check "NATHOLDY=1: the file is left as it was" [ "$(md5sum <"$work/national.ini")" = "$national_sum" ]
sed -i 's/^NATHOLDY=1/NATHOLDY=yes/' "$work/national.ini"
run -- --ini "$work/national.ini" --out "$work/national.bmp" --date 2026-09-20 --print-layout
check "NATHOLDY=yes reads as off: the built-in 15 and 23" [ "$(holiday_days)" = "15 23 30 " ]

# The outline: printed and drawn from the file, which is only read; OUTLINE=0 draws as no key does.
outline_keys=(PRNTPOS=1 Y_SPACE=50 X_SPACE=20 DAYCLAR=10 FNTSIZE=14 "FNTNAME=ＭＳ ゴシック"
    "ORGPATH=$work/pics/dark.bmp" NORDAYC=clWhite SATDAYC=clAqua SUNDAYC=clRed HOLDAYC=clFuchsia
    TDYDAYC=clYellow NOTODAY=0 FNTSTYL=1)
write_ini "$work/outline.ini" "${outline_keys[@]}" OUTLINE=1
outline_sum=$(md5sum <"$work/outline.ini")
run -- --ini "$work/outline.ini" --date 2026-09-20 --print-settings
check "OUTLINE=1 is printed" grep -qx 'OUTLINE=1' "$work/stdout"
for value in 1 0 none; do
    if [ "$value" = none ]; then write_ini "$work/outline-$value.ini" "${outline_keys[@]}"
    else write_ini "$work/outline-$value.ini" "${outline_keys[@]}" "OUTLINE=$value"; fi
    run -- --ini "$work/outline-$value.ini" --out "$work/outline-$value.bmp" --date 2026-09-20
    check "OUTLINE=$value: success" [ "$rc" = 0 -a -z "$err" ]
done
check "OUTLINE=0 draws as a file without the key" cmp -s "$work/outline-0.bmp" "$work/outline-none.bmp"
check "OUTLINE=1 draws the rings" [ "$(pixels_differing "$work/outline-1.bmp" "$work/outline-0.bmp")" -gt 500 ]
check "OUTLINE=1: the file is left as it was" [ "$(md5sum <"$work/outline.ini")" = "$outline_sum" ]

# --- with a display ----------------------------------------------------------------------------------

if command -v Xvfb >/dev/null; then
    exec 3>"$work/display"
    # -noreset: a server whose last client leaves would reset and drop the background it was given.
    Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    for _ in $(seq 1 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    display=":$(cat "$work/display")"
    run DISPLAY="$display" -- --base "$work/pics/dark.bmp" --out "$work/x.bmp" --print-layout
    check "with a display: the strip is placed for the primary screen" grep -q '^screen=1024x768 ' "$work/stdout"
    check "with a display: success, nothing on stderr" [ "$rc" = 0 -a -z "$err" ]
    height1=$(sed -n '1s/.* height=\([0-9]*\) .*/\1/p' "$work/stdout")
    # Scaled twice: the screen is still counted in device pixels, and a point is twice as many of them.
    run DISPLAY="$display" QT_SCALE_FACTOR=2 -- --base "$work/pics/dark.bmp" --out "$work/x.bmp" \
        --print-layout
    height2=$(sed -n '1s/.* height=\([0-9]*\) .*/\1/p' "$work/stdout")
    check "scaled display: the screen in device pixels" grep -q '^screen=1024x768 ' "$work/stdout"
    check "scaled display: the font twice as high" [ "$height2" -ge $((2 * height1 - 3)) -a "$height2" -le $((2 * height1 + 3)) ]

    # A bare X server is a desktop of its own: the picture becomes the root window's background.
    "$CONVERT" -size 1024x768 xc:'#203040' BMP3:"$work/pics/xga.bmp"
    run DISPLAY="$display" -- --base "$work/pics/xga.bmp" --date 1996-01-15 --install
    check "--install on a bare X server: success" [ "$rc" = 0 -a -z "$out$err" ]
    xwd -display "$display" -root -silent | "$CONVERT" xwd:- "$work/root.png"
    check "--install on a bare X server: the root window shows the picture" \
        [ "$(pixels_differing "$work/root.png" "$work/pics/RIMOK00.BMP")" = 0 ]
else
    echo "not ok - with a display: Xvfb is not installed"
    failed=$((failed + 1))
fi

if [ ${#unmarked[@]} -eq 0 ]; then
    ok "every line on stderr starts with rimok-render: "
else
    failed=$((failed + 1))
    echo "not ok - every line on stderr starts with rimok-render: "
    printf '  %s\n' "${unmarked[@]}"
fi

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Photos as base pictures, through rimok-render: PNG and JPEG decoded as another decoder (ImageMagick)
# decodes them, fitted to the screen with the days where the screen shows them, and every kind of
# broken file refused without touching the files already there.

set -u
RENDER="${RIMOK_BUILD_DIR:?}/rimok-render"
FIXTURES="${RIMOK_SOURCE_DIR:?}/tests/fixtures/malformed"
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM RIMOK_SHORT_DATE RIMOK_DATE_SEPARATOR
# No settings file: the defaults.
export RIMOK_INI="$work/none.ini"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME" "$work/pics"

passed=0
failed=0
check() {
    local name=$1
    shift
    if "$@"; then
        passed=$((passed + 1)); echo "ok - $name"
    else
        failed=$((failed + 1)); echo "not ok - $name"
        sed 's/^/  stderr: /' "$work/stderr" | head -5
    fi
}
# render ARGS...: rimok-render on 15 January 1996 with the default settings; fills rc.
render() {
    "$RENDER" --date 1996-01-15 "$@" >"$work/stdout" 2>"$work/stderr" </dev/null
    rc=$?
}
size_of() { identify -format '%wx%h' "$1" 2>/dev/null; }
# Pixels in which two pictures differ by more than FUZZ (a percentage of the full scale).
differing() { compare -metric AE -fuzz "${3:-0}%" "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
# The day cells --print-layout named, "x y width" a line, and the cell height.
cells() { sed -n 's/^day=[0-9]* x=\(-*[0-9]*\) y=\([0-9]*\) width=\([0-9]*\) .*/\1 \2 \3/p' "$work/stdout"; }
cell_height() { sed -n '1s/.* height=\([0-9]*\) .*/\1/p' "$work/stdout"; }
# Black boxes over every day cell, so that what lies outside can be compared.
blank_cells() {
    local from=$1 to=$2 h draw=() x y w
    h=$(cell_height)
    while read -r x y w; do draw+=(-draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))"); done < <(cells)
    convert "$from" -fill black "${draw[@]}" "$to"
}
# Whether every day cell holds pixels of its colour: white, or the colour the layout names.
every_cell_inked() {
    local picture=$1 h line x y w colour hex count ok=true
    h=$(cell_height)
    while read -r line; do
        x=$(sed 's/.* x=\(-*[0-9]*\) .*/\1/' <<<"$line"); y=$(sed 's/.* y=\([0-9]*\) .*/\1/' <<<"$line")
        w=$(sed 's/.* width=\([0-9]*\) .*/\1/' <<<"$line"); colour=${line##*colour=}
        case $colour in clWhite) hex='#FFFFFF' ;; clAqua) hex='#00FFFF' ;; clRed) hex='#FF0000' ;;
            clFuchsia) hex='#FF00FF' ;; clYellow) hex='#FFFF00' ;; *) hex=none ;; esac
        count=$(convert "$picture" -crop "${w}x${h}+${x}+${y}" +repage -depth 8 txt:- | grep -ci " ${hex}\b")
        [ "$count" -gt 3 ] || { echo "  ${line%% *}: $count pixels of $hex"; ok=false; }
    done < <(grep '^day=' "$work/stdout")
    $ok
}

# Photo-like, dark enough for every day colour to show.
photo() { convert -size "$2" plasma:fractal -seed "${3:-1}" -level 0%,300% -depth 8 "${@:4}" "$1"; }

# --- a PNG and a JPEG of the screen's size -----------------------------------------------------------

photo "$work/pics/photo.png" 1920x1080 4
photo "$work/pics/photo.jpg" 1920x1080 4 -quality 90
for base in photo.png photo.jpg; do
    render --base "$work/pics/$base" --out "$work/$base.bmp" --screen 1920x1080 --print-layout
    check "$base: made" [ "$rc" = 0 ]
    check "$base: nothing to fit" grep -q ' picture=1920x1080 fitted=1920x1080$' "$work/stdout"
    convert "$work/pics/$base" -depth 8 "$work/$base.decoded.png"
    blank_cells "$work/$base.bmp" "$work/made.png"
    blank_cells "$work/$base.decoded.png" "$work/decoded.png"
    # PNG exactly; JPEG to one step in 255 (0.4 %): both are libjpeg-turbo's, colour conversion
    # rounding may part them.
    fuzz=0; [ "$base" = photo.jpg ] && fuzz=0.4
    check "$base: outside the days, the pixels ImageMagick decodes" [ "$(differing "$work/made.png" "$work/decoded.png" $fuzz)" = 0 ]
    check "$base: every day cell inked in its colour" every_cell_inked "$work/$base.bmp"
done
check "the PNG and the JPEG give wallpapers that differ" [ "$(differing "$work/photo.png.bmp" "$work/photo.jpg.bmp")" != 0 ]

# --- pictures of another size than the screen -------------------------------------------------------

photo "$work/pics/hd.jpg" 1920x1080 5 -quality 90
photo "$work/pics/uhd.jpg" 3840x2160 6 -quality 90
for pair in "hd.jpg 1920x1080 3840x2160" "uhd.jpg 3840x2160 1920x1080"; do
    read -r base own screen <<<"$pair"
    render --base "$work/pics/$base" --out "$work/$base.bmp" --screen "$screen" --print-layout
    check "$base on $screen: made" [ "$rc" = 0 ]
    check "$base on $screen: the wallpaper has the screen's size" [ "$(size_of "$work/$base.bmp")" = "$screen" ]
    check "$base on $screen: both sizes printed" grep -q " picture=$own fitted=$screen\$" "$work/stdout"
    sw=${screen%x*}
    check "$base on $screen: the column at the screen's right edge" \
        grep -q "^day=1 x=$((sw - $(sed -n '1s/.*halfwidth=\([0-9]*\) .*/\1/p' "$work/stdout") - 20)) y=50 " "$work/stdout"
    check "$base on $screen: every day cell inked in its colour" every_cell_inked "$work/$base.bmp"
done
# Halved: each pixel the mean of its 2 x 2 block, as ImageMagick's box filter makes it, to one step (both
# round).
printf '[RIMOK]\r\nPRNTPOS=4\r\n' >"$work/nostrip.ini"
convert "$work/pics/uhd.jpg" "$work/pics/uhd.png"
"$RENDER" --ini "$work/nostrip.ini" --base "$work/pics/uhd.png" --out "$work/half.bmp" --screen 1920x1080 2>"$work/stderr"
convert "$work/pics/uhd.png" -filter box -resize 1920x1080 "$work/half-im.png"
check "halved: each pixel the average of its four, as ImageMagick's box filter" \
    [ "$(differing "$work/half.bmp" "$work/half-im.png" 0.4)" = 0 ]
# The JPEG itself is decoded at half its size in the DCT, which is no box filter but comes close to
# one: within 45 dB of the whole decode halved.
"$RENDER" --ini "$work/nostrip.ini" --base "$work/pics/uhd.jpg" --out "$work/half-dct.bmp" --screen 1920x1080 2>"$work/stderr"
convert "$work/pics/uhd.jpg" -filter box -resize 1920x1080 "$work/half-dct-im.png"
psnr=$(compare -metric PSNR "$work/half-dct.bmp" "$work/half-dct-im.png" null: 2>&1 | cut -d' ' -f1)
echo "  the JPEG decoded at half its size against its whole decode halved: $psnr dB"
check "halved in the DCT: within 45 dB of the whole decode halved" awk -v p="$psnr" 'BEGIN { exit !(p >= 45) }'

# --- 4:3 on 16:9: cut equally at the top and the bottom ---------------------------------------------

# 1440 x 1080 with bands of 200 rows: red at the top, blue at the bottom. Fitted to 1920 wide, each
# band is 266 or 267 rows, of which 180 are cut.
convert -size 1440x200 xc:red -size 1440x680 xc:gray50 -size 1440x200 xc:blue -append "$work/pics/four-three.png"
"$RENDER" --ini "$work/nostrip.ini" --base "$work/pics/four-three.png" --out "$work/wide.bmp" --screen 1920x1080 2>"$work/stderr"
check "4:3 on 16:9: the screen's size" [ "$(size_of "$work/wide.bmp")" = 1920x1080 ]
red_rows=$(convert "$work/wide.bmp" -crop 1x1080+960+0 +repage -depth 8 txt:- | grep -ci ' #FF0000\b')
blue_rows=$(convert "$work/wide.bmp" -crop 1x1080+960+0 +repage -depth 8 txt:- | grep -ci ' #0000FF\b')
echo "  red rows at the top: $red_rows, blue rows at the bottom: $blue_rows"
check "4:3 on 16:9: as much cut at the top as at the bottom" [ "$red_rows" = "$blue_rows" -a "$red_rows" -ge 85 -a "$red_rows" -le 88 ]
convert "$work/pics/four-three.png" -resize '1920x1080^' -gravity center -extent 1920x1080 "$work/wide-im.png"
check "4:3 on 16:9: what ImageMagick's cover and centre crop give, but at the bands' edges" \
    [ "$(differing "$work/wide.bmp" "$work/wide-im.png" 1)" -le 3840 ]

# --- HEIC, AVIF, SVG and TIFF bases ---------------------------------------------------------------

photo "$work/pics/phone.png" 1024x768 7
heif-enc -q 90 -o "$work/pics/phone.heic" "$work/pics/phone.png" >/dev/null 2>&1
heif-enc -A -q 90 -o "$work/pics/phone.avif" "$work/pics/phone.png" >/dev/null 2>&1
convert "$work/pics/phone.png" "$work/pics/phone.tiff"
cat >"$work/pics/desktop.svg" <<'SVG'
<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="1600" height="1200" viewBox="0 0 1600 1200">
  <defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#102040"/><stop offset="1" stop-color="#406080"/></linearGradient></defs>
  <rect width="1600" height="1200" fill="url(#sky)"/>
  <circle cx="800" cy="600" r="300" fill="#806020"/>
</svg>
SVG
for base in phone.heic phone.avif phone.tiff desktop.svg; do
    render --base "$work/pics/$base" --out "$work/$base.bmp" --screen 1280x720 --print-layout
    check "$base: made" [ "$rc" = 0 ]
    check "$base: the wallpaper has the screen's size" [ "$(size_of "$work/$base.bmp")" = 1280x720 ]
    check "$base: every day cell inked in its colour" every_cell_inked "$work/$base.bmp"
done
render --base "$work/pics/phone.heic" --out "$work/phone.heic.bmp" --screen 1280x720 --print-layout
check "phone.heic: its own size printed" grep -q ' picture=1024x768 fitted=1280x720$' "$work/stdout"
blank_cells "$work/phone.heic.bmp" "$work/heic-made.png"
convert "$work/pics/phone.png" -resize '1280x720^' -gravity center -extent 1280x720 "$work/heic-im.png"
blank_cells "$work/heic-im.png" "$work/heic-im-blank.png"
psnr=$(compare -metric PSNR "$work/heic-made.png" "$work/heic-im-blank.png" null: 2>&1 | cut -d' ' -f1)
echo "  phone.heic against its source fitted by ImageMagick: $psnr dB"
check "phone.heic: the picture it was made of" awk -v p="$psnr" 'BEGIN { exit !(p >= 30) }'
render --base "$work/pics/desktop.svg" --out "$work/desktop.svg.bmp" --screen 1280x720 --print-layout
check "desktop.svg: its own size printed, drawn to cover the screen" grep -q ' picture=1600x1200 fitted=1280x720$' "$work/stdout"
# The circle's middle is the screen's: the drawing is centred.
centre=$(convert "$work/desktop.svg.bmp" -crop 1x1+640+360 +repage -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}')
check "desktop.svg: centred, the circle in the middle ($centre)" [ "$centre" = "#806020" ]

# --- the fitted picture kept for the next make -------------------------------------------------------

# The trace tells whether the cache served; the next make's picture is the first's, byte for byte.
RIMOK_TRACE=1 render --base "$work/pics/uhd.jpg" --out "$work/first.bmp" --screen 1280x720 --print-layout
check "first make of a photo: decoded, and its fitted picture kept" grep -q 'rimok-trace fitted-cache-kept' "$work/stderr"
RIMOK_TRACE=1 render --base "$work/pics/uhd.jpg" --out "$work/next.bmp" --screen 1280x720 --print-layout
check "next make: served from the cache" grep -q 'rimok-trace fitted-cache-served' "$work/stderr"
check "next make: the base picture's own size still printed" grep -q ' picture=3840x2160 fitted=1280x720$' "$work/stdout"
check "next make: the same bytes as the first" cmp -s "$work/first.bmp" "$work/next.bmp"
check "the cache lies in the cache folder, private" \
    [ "$(stat -c %a "$HOME/.cache/rimok")" = 700 -a "$(stat -c %a "$HOME"/.cache/rimok/*.bmp | sort -u)" = 600 ]

# --- broken files: the invalid-bitmap message, and nothing touched ----------------------------------

convert -size 640x480 xc:'#203040' -type TrueColor BMP3:"$work/pics/keep.bmp"
render --base "$work/pics/keep.bmp"
cp "$work/pics/RIMOK00.BMP" "$work/before.bmp"
printf '[RIMOK]\r\nPRNTPOS=1\r\n' >"$work/pics/RIMOK.INI"
cp "$work/pics/RIMOK.INI" "$work/ini.before"
for fixture in "$FIXTURES"/*.png "$FIXTURES"/*.jpg "$FIXTURES"/*.webp; do
    name=$(basename "$fixture")
    cp "$fixture" "$work/pics/$name"
    "$RENDER" --ini "$work/pics/RIMOK.INI" --base "$work/pics/$name" --date 1996-01-15 >/dev/null 2>"$work/stderr"
    rc=$?
    check "$name: exit 1 and the invalid-bitmap message" [ "$rc" = 1 -a "$(tail -n 1 "$work/stderr")" = "rimok-render: ビットマップイメージが不正です。" ]
    check "$name: the reason before it, every line marked as the program's" \
        [ "$(wc -l <"$work/stderr")" -ge 2 -a -z "$(grep -v '^rimok-render: ' "$work/stderr")" ]
    check "$name: RIMOK00.BMP and RIMOK.INI as they were" cmp -s "$work/pics/RIMOK00.BMP" "$work/before.bmp"
    cmp -s "$work/pics/RIMOK.INI" "$work/ini.before" || { echo "  RIMOK.INI changed"; failed=$((failed + 1)); }
done

# A decompression bomb beyond the pixel cap is refused from its header: memory stays small.
/usr/bin/time -f '%M' -o "$work/peak" "$RENDER" --base "$FIXTURES/bomb-16500x16500.png" \
    --out "$work/bomb.bmp" 2>"$work/stderr"
peak_kib=$(tail -n 1 "$work/peak")
echo "  peak memory on the bomb: $peak_kib KiB (decoded it would need more than 1 GiB)"
check "the bomb is refused with bounded memory" [ "$peak_kib" -lt 204800 -a ! -e "$work/bomb.bmp" ]

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]

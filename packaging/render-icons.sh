#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders rimok.svg into the PNG icons kept beside it (run after changing the SVG, then commit both).
# ImageMagick draws SVG through rsvg-convert (package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "icons/${size}x${size}"
    convert -background none rimok.svg -resize "${size}x${size}" -strip "PNG32:icons/${size}x${size}/rimok.png"
done

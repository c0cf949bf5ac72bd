#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders rimok.svg into the PNG icons kept beside it (run after changing the SVG, then commit both).
# librsvg draws them itself (rsvg-convert, package librsvg2-bin): ImageMagick's own SVG drawing
# depends on which of its coder packages are installed, and the icons must not.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "icons/${size}x${size}"
    rsvg-convert --width "$size" --height "$size" --format png --output "icons/${size}x${size}/rimok.png" rimok.svg
done

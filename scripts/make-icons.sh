#!/usr/bin/env bash
# Renders the program's icon (resources/desktop/orientir.svg) into the PNG sizes the desktop asks
# for. Run after changing the drawing; needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$top/resources/desktop/orientir.svg" \
    -o "$top/resources/desktop/png/orientir-$size.png"
done

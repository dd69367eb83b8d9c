#!/usr/bin/env bash
# Renders the hicolor icons in data/icons/ once; the PNGs are kept in the repository so the
# build needs no renderer. Run again only after changing app/tavrox.xpm or the SVG.
# Needs the Debian packages librsvg2-bin (rsvg-convert) and imagemagick (convert).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
hicolor="$root/data/icons/hicolor"

# The 16-pixel icon is the window's own picture, pixel for pixel; -strip leaves out the
# conversion time, so the same picture gives the same file.
mkdir -p "$hicolor/16x16/apps"
/usr/bin/convert "$root/app/tavrox.xpm" -strip "PNG32:$hicolor/16x16/apps/tavrox.png"

for size in 32 48 128; do
  mkdir -p "$hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" "$hicolor/scalable/apps/tavrox.svg" \
    -o "$hicolor/${size}x${size}/apps/tavrox.png"
done

#!/usr/bin/env bash
# Screenshots of the main window's six pages after a Calcular and a verdict, drawn by the
# real window on a virtual X display, at scale factors 1 and 1.5.
# Usage: scripts/screenshot.sh [output folder]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
out="${1:-$build/screenshots}"
cmake --build "$build" --target mainwindow_screenshots
# A small window manager draws the frames and title bars as a desktop does (twm with the
# core "fixed" font, which every X server has); without one the windows show bare.
twmrc="$(mktemp)"
trap 'rm -f "$twmrc"' EXIT
printf '%s\n' 'TitleFont "fixed"' 'ResizeFont "fixed"' 'MenuFont "fixed"' 'IconFont "fixed"' \
    'IconManagerFont "fixed"' 'RandomPlacement' 'NoGrabServer' >"$twmrc"
# At the scale factors 1 and 1.5, each into its own folder.
for scale in 1 1.5; do
    mkdir -p "$out/scale-$scale"
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
        sh -c 'if command -v twm >/dev/null; then LC_ALL=C twm -f "$1" 2>/dev/null & sleep 1; fi
               exec "$2" "$3"' sh "$twmrc" "$build/bin/mainwindow_screenshots" "$out/scale-$scale"
done
echo "screenshots in $out/scale-1 and $out/scale-1.5"

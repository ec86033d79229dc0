#!/usr/bin/env bash
# Screenshots of the main window's six pages after a Calcular and a verdict, drawn by the
# real window on a virtual X display, at scale factors 1 and 1.5.
# Usage: scripts/screenshot.sh [output folder]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
out="${1:-$build/screenshots}"
cmake --build "$build" --target mainwindow_screenshots
# At the scale factors 1 and 1.5, each into its own folder.
for scale in 1 1.5; do
    mkdir -p "$out/scale-$scale"
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
        "$build/bin/mainwindow_screenshots" "$out/scale-$scale"
done
echo "screenshots in $out/scale-1 and $out/scale-1.5"

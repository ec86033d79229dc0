#!/usr/bin/env bash
# The information dialog and the main window on their first show on a 1280x1024 virtual
# display, at 96 and 144 pixels per inch and at Qt scale factor 2.
# Usage: scripts/scaling-screenshots.sh [output folder]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
out="${1:-$build/screenshots/scaling}"
cmake --build "$build" --target scaling_screenshots
shoot() { # name, environment...
    local name="$1"
    shift
    mkdir -p "$out/$name"
    env "$@" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
        "$build/bin/scaling_screenshots" "$out/$name"
}
shoot dpi96 QT_FONT_DPI=96
# 144 through Qt's device pixel ratio, and through the scaler alone.
shoot dpi144 QT_FONT_DPI=144
shoot dpi144-scaler QT_FONT_DPI=144 QT_ENABLE_HIGHDPI_SCALING=0
shoot scale2 QT_SCALE_FACTOR=2
echo "screenshots in $out"

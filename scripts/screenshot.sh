#!/usr/bin/env bash
# Screenshots of the main window's six pages after a Calcular and a verdict, drawn by the
# real window on a virtual X display. Usage: scripts/screenshot.sh [output folder]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
out="${1:-$build/screenshots}"
cmake --build "$build" --target mainwindow_screenshots
mkdir -p "$out"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" \
    "$build/bin/mainwindow_screenshots" "$out"
echo "screenshots in $out"

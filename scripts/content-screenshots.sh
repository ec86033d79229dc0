#!/usr/bin/env bash
# Renders each page's formula text, picture and notes, and both dialogs, to PNG files
# under a real X server (Xvfb). Usage: scripts/content-screenshots.sh [OUTPUT_FOLDER]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
out="${1:-$build/content-screenshots}"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target tessalune-content-shots
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
    "$build/bin/tessalune-content-shots" "$out"

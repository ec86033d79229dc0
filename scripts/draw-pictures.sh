#!/usr/bin/env bash
# Draws the side panel's specimen pictures into resources/pictures/ (24-bit bitmaps).
# The pictures are committed; run this again only to change them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target tessalune-draw-pictures
mkdir -p "$root/resources/pictures"
QT_QPA_PLATFORM=offscreen "$build/bin/tessalune-draw-pictures" "$root/resources/pictures"

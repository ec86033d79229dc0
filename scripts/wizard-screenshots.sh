#!/usr/bin/env bash
# Pictures of every page of the update wizard, drawn on a virtual X display against the HTTP
# test server on loopback, at scale factors 1 and 1.5.
# Usage: scripts/wizard-screenshots.sh [output folder]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
out="${1:-$build/wizard-screenshots}"
cmake --build "$build" --target update_wizard_screenshots
for scale in 1 1.5; do
    mkdir -p "$out/scale-$scale"
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" http_proxy= \
        xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
        "$build/bin/update_wizard_screenshots" "$out/scale-$scale"
done
echo "screenshots in $out/scale-1 and $out/scale-1.5"

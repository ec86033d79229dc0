#!/usr/bin/env bash
# Installs what is missing, builds everything and starts Tessalune.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
build="${BUILD_DIR:-$root/build}"
if [ -x "$build/bin/tessalune" ]; then
    exec "$build/bin/tessalune"
fi
exec "$build/bin/tessalune-dc" --help

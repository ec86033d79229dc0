#!/usr/bin/env bash
# Installs the Debian packages that are not installed yet:
#   install-deps.sh            everything to build, run and test (packages.txt)
#   install-deps.sh --runtime  only what an unpacked release archive needs (runtime-packages.txt)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
case "${1:-}" in
"") list="$here/packages.txt" ;;
--runtime) list="$here/runtime-packages.txt" ;;
*)
    echo "usage: $0 [--runtime]" >&2
    exit 2
    ;;
esac
mapfile -t wanted < <(grep -v '^\s*#' "$list" | grep -v '^\s*$')
missing=()
for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

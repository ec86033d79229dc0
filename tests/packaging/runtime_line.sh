#!/usr/bin/env bash
# The one apt-get line the READMEs give installs exactly the run-time package list.
#   runtime_line.sh RUNTIME_PACKAGES_LIST README...
set -euo pipefail
list=$1
shift
wanted="apt-get install --no-install-recommends $(grep -v '^\s*#' "$list" | grep -v '^\s*$' | tr '\n' ' ' | sed 's/ $//')"
failures=0
for readme in "$@"; do
    if ! grep -Fxq -- "$wanted" <(sed 's/^ *//' "$readme"); then
        echo "FAIL: $readme does not give: $wanted" >&2
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# The manual pages format without a single warning from man and groff.
#   man_pages.sh PAGE...
set -euo pipefail
failures=0
for page in "$@"; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || {
        echo "FAIL: man could not format $page" >&2
        failures=$((failures + 1))
    }
    if [ -n "$warnings" ]; then
        printf 'FAIL: %s:\n%s\n' "$page" "$warnings" >&2
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ]

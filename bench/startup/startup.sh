#!/usr/bin/env bash
# Start-up cost of tessalune against a bare Qt 6 window, in the same run on one virtual X
# display: time from launch to the first window mapped, and resident memory after sitting
# idle. The program starts as on a second run (encrypted settings in place, information
# dialog switched off, so no box comes first). Runs are paired and alternate which program
# goes first; the medians are compared. Targets: time <= 1.5x, memory <= 1.3x.
# Usage: bench/startup/startup.sh [BUILD_DIR] [PAIRS] [IDLE_MS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"
pairs="${2:-15}"
idle="${3:-1500}"

cmake --build "$build" --target tessalune startup_bare_window startup_map_watch \
    startup_seed_settings >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The program keeps its settings beside its executable: give it a folder of its own.
cp "$build/bin/tessalune" "$work/"
for library in "$build"/bin/*.so; do
    [ -e "$library" ] && cp "$library" "$work/"
done

cat >"$work/pairs.sh" <<SH
set -euo pipefail
for i in \$(seq $pairs); do
    rm -f "$work/controlo.dat"
    "$build/bin/startup_seed_settings" "$work"
    if [ \$((i % 2)) -eq 1 ]; then
        echo "bare \$("$build/bin/startup_map_watch" $idle "$build/bin/startup_bare_window")"
        echo "tessalune \$("$build/bin/startup_map_watch" $idle "$work/tessalune")"
    else
        echo "tessalune \$("$build/bin/startup_map_watch" $idle "$work/tessalune")"
        echo "bare \$("$build/bin/startup_map_watch" $idle "$build/bin/startup_bare_window")"
    fi
done
SH
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
    bash "$work/pairs.sh" >"$work/runs.txt"

# A run that failed (no window, no display) prints no figures and is left out.
awk 'NF == 3' "$work/runs.txt" >"$work/complete.txt"
mv "$work/complete.txt" "$work/runs.txt"
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
bare_ms=$(awk '$1 == "bare" { print $2 }' "$work/runs.txt" | median)
dc_ms=$(awk '$1 == "tessalune" { print $2 }' "$work/runs.txt" | median)
bare_kb=$(awk '$1 == "bare" { print $3 }' "$work/runs.txt" | median)
dc_kb=$(awk '$1 == "tessalune" { print $3 }' "$work/runs.txt" | median)

awk -v p="$pairs" -v bm="$bare_ms" -v tm="$dc_ms" -v bk="$bare_kb" -v tk="$dc_kb" 'BEGIN {
    printf "paired runs:            %d (medians of the complete runs)\n", p
    printf "                        bare Qt 6   tessalune   ratio\n"
    printf "launch to window shown: %7.1f ms  %7.1f ms  %5.2fx (target <= 1.5x)\n", bm, tm, tm / bm
    printf "resident when idle:     %7.0f kB  %7.0f kB  %5.2fx (target <= 1.3x)\n", bk, tk, tk / bk
}'

#!/usr/bin/env bash
# Start-up cost of tessalune against the skeleton of its own main window (the same widget tree,
# texts, fonts, glyphs, style sheet and start-up picture, with no behaviour), in the same run on
# one virtual X display: time from launch to the first window mapped, and resident memory after
# sitting idle. A bare Qt 6 window is measured beside them for reference. The skeleton is a
# fixed yardstick kept outside the project: it is built here from its own folder, never copied.
# The program starts as on a second run (encrypted settings in place, information dialog
# switched off, so no box comes first) and makes its start-up update check against an address
# where nothing answers. Rounds rotate which program goes first; the medians are compared.
# Targets against the skeleton: time <= 1.15x, memory <= 1.10x.
# Processor time is printed beside them, without a target: on a machine busy with other work
# the clock stretches with the load, the processor time far less, so it shows what a change
# bought when the clock cannot. "Until shown" counts the program's own threads (not the child
# process of its start-up check); "whole run" counts everything until the program has ended,
# the child included.
# Usage: bench/startup/startup.sh [BUILD_DIR] [ROUNDS] [IDLE_MS]
#   SKELETON_DIR  the skeleton's source folder (default: ../shared/startup-skeleton beside the
#                 repository)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"
rounds="${2:-20}"
idle="${3:-1500}"
skeleton_src="${SKELETON_DIR:-$root/../shared/startup-skeleton}"
if [ ! -f "$skeleton_src/CMakeLists.txt" ]; then
    echo "startup.sh: no skeleton in $skeleton_src (set SKELETON_DIR)" >&2
    exit 2
fi

cmake --build "$build" --target tessalune tessalune-update-check startup_bare_window startup_map_watch \
    startup_seed_settings >/dev/null
skeleton_build="$build/bench/startup-skeleton"
cmake -S "$skeleton_src" -B "$skeleton_build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$skeleton_build" >/dev/null
skeleton="$skeleton_build/tessalune_skeleton"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The program keeps its settings beside its executable: give it a folder of its own.
cp "$build/bin/tessalune" "$build/bin/tessalune-update-check" "$work/"
for library in "$build"/bin/*.so; do
    [ -e "$library" ] && cp "$library" "$work/"
done

cat >"$work/rounds.sh" <<SH
set -euo pipefail
watch="$build/bin/startup_map_watch"
run() {
    case "\$1" in
    bare) echo "bare \$("\$watch" $idle "$build/bin/startup_bare_window")" ;;
    skeleton) echo "skeleton \$("\$watch" $idle "$skeleton")" ;;
    tessalune)
        rm -f "$work/controlo.dat"
        "$build/bin/startup_seed_settings" "$work"
        echo "tessalune \$("\$watch" $idle "$work/tessalune")" ;;
    esac
}
for i in \$(seq $rounds); do
    case \$((i % 3)) in
    0) run skeleton; run tessalune; run bare ;;
    1) run tessalune; run bare; run skeleton ;;
    2) run bare; run skeleton; run tessalune ;;
    esac
done
SH
mkdir -m 700 "$work/runtime"
# A display number away from the ones tests take first (xvfb-run -a starts at 99).
# Nothing listens at the update address, so the check answers "no new version" at once.
XDG_RUNTIME_DIR="$work/runtime" TESSALUNE_UPDATE_URL="http://127.0.0.1:9/wuTestWU/TestWU.INF" \
    QT_QPA_PLATFORM=xcb \
    xvfb-run -a -n $((200 + RANDOM % 600)) -s "-screen 0 1280x1024x24 -dpi 96" \
    bash "$work/rounds.sh" >"$work/runs.txt"

# A run that failed (no window, no display) prints no figures and is left out.
awk 'NF == 5' "$work/runs.txt" >"$work/complete.txt"
mv "$work/complete.txt" "$work/runs.txt"
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
figure() { awk -v p="$1" -v c="$2" '$1 == p { print $c }' "$work/runs.txt" | median; }

awk -v r="$rounds" -v bm="$(figure bare 2)" -v sm="$(figure skeleton 2)" \
    -v tm="$(figure tessalune 2)" -v bk="$(figure bare 3)" -v sk="$(figure skeleton 3)" \
    -v tk="$(figure tessalune 3)" -v bc="$(figure bare 4)" -v sc="$(figure skeleton 4)" \
    -v tc="$(figure tessalune 4)" -v br="$(figure bare 5)" -v sr="$(figure skeleton 5)" \
    -v tr="$(figure tessalune 5)" 'BEGIN {
    printf "rounds:                 %d (medians of the complete runs)\n", r
    printf "                        bare Qt 6    skeleton   tessalune   tessalune/skeleton\n"
    printf "launch to window shown: %7.1f ms  %7.1f ms  %7.1f ms  %5.2fx (target <= 1.15x)\n", bm, sm, tm, tm / sm
    printf "resident when idle:     %7.0f kB  %7.0f kB  %7.0f kB  %5.2fx (target <= 1.10x)\n", bk, sk, tk, tk / sk
    printf "cpu until shown:        %7.1f ms  %7.1f ms  %7.1f ms  %5.2fx\n", bc, sc, tc, tc / sc
    printf "cpu for the whole run:  %7.1f ms  %7.1f ms  %7.1f ms  %5.2fx\n", br, sr, tr, tr / sr
}'

#!/bin/sh
# The placing side of an update of 50 files totalling 100 MiB, without the transfer: publish
# the release (tessalune-update publish), then the companion updater's hand-over, upd putting
# every file in place beside and over the installed ones (each file written beside its target,
# flushed and renamed). Prints the median of each step over RUNS runs. The download itself is
# measured by download_bench.sh; the whole run (download, placing, hand-over) by
# update_bench.sh.
#   bench/selfupdate/apply_bench.sh BUILD_DIR [RUNS]
set -eu
build=${1:?usage: apply_bench.sh BUILD_DIR [RUNS]}
runs=${2:-3}
upd="$build/bin/upd"
tool="$build/bin/tessalune-update"
[ -x "$upd" ] && [ -x "$tool" ] || { echo "build the targets upd and tessalune-update first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -p "$work/release" "$work/app" "$work/home/Documents"
cp "$upd" "$work/release/tessalune"
i=1
while [ "$i" -le 49 ]; do
    head -c 2139095 /dev/urandom > "$work/release/data$i.dat"
    cp "$work/release/data$i.dat" "$work/app/data$i.dat"
    i=$((i + 1))
done
cp "$work/release/tessalune" "$work/app/tessalune"

now_ms() { date +%s%3N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: > "$work/publish.txt"
: > "$work/upd.txt"
run=1
while [ "$run" -le "$runs" ]; do
    start=$(now_ms)
    "$tool" publish "$work/release" http://127.0.0.1:8080/wuTestWU >/dev/null
    echo $(( $(now_ms) - start )) >> "$work/publish.txt"
    components="tessalune_NEW"
    for f in "$work/release"/data*.dat; do components="$components $(basename "$f")"; done
    true & ended=$!
    wait "$ended"
    start=$(now_ms)
    # shellcheck disable=SC2086 # one argument per component
    (cd "$work/app" && HOME="$work/home" "$upd" "$ended" X null " " "$work/release" $components)
    echo $(( $(now_ms) - start )) >> "$work/upd.txt"
    run=$((run + 1))
done
size=$(du -sm "$work/release" | awk '{print $1}')
echo "release: 50 files, ${size} MiB (with the _NEW copy)"
echo "publish (checksums, _NEW copy, control file): $(median < "$work/publish.txt") ms"
echo "upd hand-over (wait, 500 ms settle, 50 staged copies): $(median < "$work/upd.txt") ms"

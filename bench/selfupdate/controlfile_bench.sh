#!/bin/sh
# A hostile control file: 60 MB (or MEGABYTES) of short keys, and as much of one-key sections,
# each checked with `tessalune-update check` over loopback HTTP; prints the wall time and peak
# memory of each run. With a second build folder the same runs are made with its
# tessalune-update, side by side.
#   [MEGABYTES=15] bench/selfupdate/controlfile_bench.sh BUILD_DIR [OTHER_BUILD_DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
builds="${1:?usage: controlfile_bench.sh BUILD_DIR [OTHER_BUILD_DIR]} ${2:-}"
for build in $builds; do
    [ -x "$build/bin/tessalune-update" ] || { echo "no $build/bin/tessalune-update" >&2; exit 2; }
done

work=$(mktemp -d)
server_pid=
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

mkdir -p "$work/root/keys" "$work/root/sections" "$work/tmp"
python3 - "$work/root" "${MEGABYTES:-60}" <<'PY'
import sys
root = sys.argv[1]
head = "[update]\nlocalversion={APP}/tessalune\nnewversion=9.9.9.9\n"
size = int(sys.argv[2]) * 1000 * 1000
with open(root + "/keys/TestWU.INF", "w") as f:
    f.write(head)
    i = 0
    while f.tell() < size:
        f.write("".join("k%d=v\n" % n for n in range(i, i + 10000)))
        i += 10000
with open(root + "/sections/TestWU.INF", "w") as f:
    f.write(head)
    i = 0
    while f.tell() < size:
        f.write("".join("[s%d]\nk=v\n" % n for n in range(i, i + 10000)))
        i += 10000
PY

python3 -u -m http.server --bind 127.0.0.1 --directory "$work/root" 0 > "$work/server.log" 2>&1 &
server_pid=$!
port=
while [ -z "$port" ]; do
    sleep 0.1
    port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$work/server.log" | head -n 1)
done

for build in $builds; do
    for kind in keys sections; do
        url="http://127.0.0.1:$port/$kind/TestWU.INF"
        /usr/bin/time -f "%e s, peak %M KiB" -o "$work/time" \
            env -u http_proxy -u HTTP_PROXY TMPDIR="$work/tmp" \
            "$build/bin/tessalune-update" check "$url" > "$work/out" 2>&1 || true
        echo "$build $kind: $(tail -n 1 "$work/time") -- $(tail -n 1 "$work/out")"
    done
done

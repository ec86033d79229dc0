#!/bin/sh
# A whole update of 50 files totalling 100 MiB, as tessalune-update apply runs it: the control
# file and every file downloaded from a loopback HTTP server (python3 http.server), the files
# placed, the program's own executable handed to upd and replaced by it. The same 50 files are
# also fetched with the curl command line over the same server: that is the transfer itself.
# Prints the median of each over RUNS runs and the share of the update spent outside the
# transfer, and what taking the SHA-256 of the same bytes costs on this machine (the engine
# takes it while it writes each download, upd again before it places a component).
#   bench/selfupdate/update_bench.sh BUILD_DIR [RUNS]
# Needs the targets tessalune-update, upd, update_demo_v1 and update_demo_v2.
set -eu
build=${1:?usage: update_bench.sh BUILD_DIR [RUNS]}
runs=${2:-3}
tool="$build/bin/tessalune-update"
v1="$build/bin/update_demo_v1"
v2="$build/bin/update_demo_v2"
for f in "$tool" "$v1" "$v2" "$build/bin/upd"; do
    [ -x "$f" ] || { echo "build tessalune-update, upd, update_demo_v1 and update_demo_v2 first" >&2; exit 2; }
done
command -v curl >/dev/null || { echo "curl is needed for the transfer baseline" >&2; exit 2; }

work=$(mktemp -d)
server_pid=
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
mkdir -p "$work/release" "$work/installed" "$work/home/Documents" "$work/tmp" "$work/curl"

# The release: version 2 of the program and 49 data files, 100 MiB in all.
cp "$v2" "$work/release/tessalune"
program_bytes=$(stat -c %s "$v2")
data_bytes=$(( (100 * 1024 * 1024 - program_bytes) / 49 ))
i=1
while [ "$i" -le 49 ]; do
    head -c "$data_bytes" /dev/urandom > "$work/release/data$i.dat"
    head -c "$data_bytes" /dev/urandom > "$work/installed/data$i.dat"
    i=$((i + 1))
done
cp "$v1" "$work/installed/tessalune"

python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/release" \
    > "$work/server.log" 2>&1 &
server_pid=$!
port=
tries=0
while [ -z "$port" ] && [ "$tries" -lt 100 ]; do
    port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$work/server.log" | head -n 1)
    [ -n "$port" ] || sleep 0.05
    tries=$((tries + 1))
done
[ -n "$port" ] || { echo "the HTTP server did not start" >&2; exit 1; }
base="http://127.0.0.1:$port"
"$tool" publish "$work/release" "$base" > /dev/null

now_ms() { date +%s%3N; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
: > "$work/apply.txt"
: > "$work/curl.txt"
: > "$work/hash.txt"
run=1
while [ "$run" -le "$runs" ]; do
    rm -rf "$work/app" "$work/tmp"/* "$work/curl"/*
    cp -a "$work/installed" "$work/app"
    sync
    start=$(now_ms)
    HOME="$work/home" TMPDIR="$work/tmp" "$tool" apply "$base/TestWU.INF" "$work/app" \
        > "$work/apply.out"
    echo $(( $(now_ms) - start )) >> "$work/apply.txt"
    tail -n 1 "$work/apply.out" | grep -q "actualizado: sim" ||
        { echo "the update failed:" >&2; cat "$work/apply.out" >&2; exit 1; }
    cmp -s "$work/app/tessalune" "$v2" || { echo "tessalune was not replaced" >&2; exit 1; }

    set --
    for f in "$work/release"/tessalune_NEW "$work/release"/data*.dat; do
        name=$(basename "$f")
        set -- "$@" -o "$work/curl/$name" "$base/$name"
    done
    start=$(now_ms)
    curl -s "$base/TestWU.INF" -o "$work/curl/TestWU.INF" "$@"
    echo $(( $(now_ms) - start )) >> "$work/curl.txt"
    start=$(now_ms)
    sha256sum "$work/release"/tessalune_NEW "$work/release"/data*.dat > /dev/null
    echo $(( $(now_ms) - start )) >> "$work/hash.txt"
    run=$((run + 1))
done
size=$(du -sm "$work/app" | awk '{print $1}')
apply_ms=$(median < "$work/apply.txt")
curl_ms=$(median < "$work/curl.txt")
hash_ms=$(median < "$work/hash.txt")
echo "update: 50 files, ${size} MiB installed"
echo "tessalune-update apply (download, placing, hand-over to upd and its wait): ${apply_ms} ms"
echo "curl, the same 50 files and the control file: ${curl_ms} ms"
echo "SHA-256 of the same 50 files (sha256sum): ${hash_ms} ms"
awk -v a="$apply_ms" -v c="$curl_ms" \
    'BEGIN { printf "outside the transfer: %d ms, %.0f%% of the update\n", a - c, 100 * (a - c) / a }'

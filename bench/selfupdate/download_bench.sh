#!/bin/sh
# Serves a 256 MiB file over loopback HTTP and downloads it several times with the engine's
# URLGetFile (selfupdate_download_bench) and with the curl command line, alternately; prints the
# median throughput of each and their ratio.
#   bench/selfupdate/download_bench.sh BUILD_DIR [RUNS] [--window] [--dest DIR]
# --window  shows the engine's progress window (notified for every 4 KiB block)
# --dest    downloads into DIR (for example /dev/shm: another file system than the temporary
#           folder, which stays under /tmp); both tools write there
set -eu
usage="usage: download_bench.sh BUILD_DIR [RUNS] [--window] [--dest DIR]"
build=${1:?$usage}
shift
runs=5
window=
dest=
while [ $# -gt 0 ]; do
    case "$1" in
    --window) window=--window ;;
    --dest) dest=${2:?$usage}; shift ;;
    [0-9]*) runs=$1 ;;
    *) echo "$usage" >&2; exit 2 ;;
    esac
    shift
done
here=$(cd "$(dirname "$0")" && pwd)
bench="$build/bin/selfupdate_download_bench"
[ -x "$bench" ] || { echo "build the target selfupdate_download_bench first" >&2; exit 2; }

work=$(mktemp -d)
out=${dest:+$(mktemp -d "$dest/download_bench.XXXXXX")}
out=${out:-$work}
server_pid=
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
    rm -rf "$work"
    [ "$out" != "$work" ] && rm -rf "$out"
    true
}
trap cleanup EXIT INT TERM

mkdir -p "$work/root" "$work/tmp" "$out/ours" "$out/curl"
head -c 268435456 /dev/urandom > "$work/root/big.bin"
/usr/bin/python3 "$here/../../tests/selfupdate/servers/http_server.py" --root "$work/root" \
    > "$work/port" &
server_pid=$!
while ! grep -q PORT "$work/port" 2>/dev/null; do sleep 0.1; done
url="http://127.0.0.1:$(awk '{print $2}' "$work/port")/files/big.bin"
echo "destination: $out (temporary folder: $work/tmp)${window:+, progress window shown}"

: > "$work/ours.txt"
: > "$work/curl.txt"

run_engine() {
    line=$(env -u http_proxy -u HTTP_PROXY TMPDIR="$work/tmp" "$bench" "$url" "$out/ours" $window)
    echo "engine run $1: $line"
    echo "$line" | sed -n 's/.*= \([0-9.e+]*\) MiB\/s.*/\1/p' >> "$work/ours.txt"
    cmp -s "$work/root/big.bin" "$out/ours/big.bin" || { echo "engine download differs" >&2; exit 1; }
    rm -f "$out/ours/big.bin"
    sync # each run starts without the previous run's dirty pages
}

run_curl() {
    speed=$(env -u http_proxy -u HTTP_PROXY curl -s --noproxy '*' -o "$out/curl/big.bin" \
        -w '%{speed_download}' "$url")
    mib=$(awk -v s="$speed" 'BEGIN { printf "%.1f", s / 1048576 }')
    echo "curl   run $1: $mib MiB/s"
    echo "$mib" >> "$work/curl.txt"
    rm -f "$out/curl/big.bin"
    sync
}

sync
i=0
while [ "$i" -lt "$runs" ]; do
    i=$((i + 1))
    # Alternate the order so neither tool always runs on a warmer machine.
    if [ $((i % 2)) -eq 1 ]; then
        run_engine "$i"
        run_curl "$i"
    else
        run_curl "$i"
        run_engine "$i"
    fi
done

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ours=$(median "$work/ours.txt")
theirs=$(median "$work/curl.txt")
echo "median engine: $ours MiB/s, median curl: $theirs MiB/s"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "throughput ratio engine/curl: %.2f\n", a / b }'

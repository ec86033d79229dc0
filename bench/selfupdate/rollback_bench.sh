#!/bin/sh
# What a release's proof costs: the wall time of "tessalune --self-test" (offscreen), and of
# one upd run placing 50 files of 2 MiB, each kept first (hard links into .anterior beside
# the program, the journal rewritten per file), followed by the new program's self-test (a
# script here, so only upd's own work is timed): accepted (kept files removed) or refused
# (every file put back by rename). "no self-test" is the same run without a program to test.
# Prints the median over RUNS runs, in milliseconds.
#   bench/selfupdate/rollback_bench.sh BUILD_DIR [RUNS]
# Needs the targets tessalune and upd.
set -eu
build=${1:?usage: rollback_bench.sh BUILD_DIR [RUNS]}
runs=${2:-5}
for f in "$build/bin/tessalune" "$build/bin/upd"; do
    [ -x "$f" ] || { echo "build tessalune and upd first" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

mkdir -p "$work/selftest"
cp "$build/bin/tessalune" "$work/selftest/tessalune"
i=0
while [ "$i" -lt "$runs" ]; do
    start=$(now_ms)
    HOME="$work" "$work/selftest/tessalune" --self-test >/dev/null 2>&1
    echo $(( $(now_ms) - start ))
    i=$((i + 1))
done | median | sed 's/^/tessalune --self-test: /; s/$/ ms/'

# One upd run: 50 installed files replaced by 50 components; $1 is the self-test's exit
# status, or "none" for no program to test.
upd_run() {
    rm -rf "$work/app" "$work/src" "$work/home"
    mkdir -p "$work/app" "$work/src" "$work/home/Documents"
    n=1
    components=
    while [ "$n" -le 50 ]; do
        cp "$work/old.bin" "$work/app/f$n"
        cp "$work/new.bin" "$work/src/f${n}_NEW"
        components="$components f${n}_NEW"
        n=$((n + 1))
    done
    printf '#!/bin/sh\nexit %s\n' "$1" > "$work/app/program"
    chmod 755 "$work/app/program"
    {
        printf '[CONFIG]\nLOGFILENAME=upd.log\nRELEASE=bench\n'
        printf 'STATEFILE=%s\nSTATESECTION=S\n' "$work/home/state.ini"
        [ "$1" = none ] || printf 'SELFTEST=%s\n' "$work/app/program"
    } > "$work/home/Documents/WUPDATE.INI"
    true &
    pid=$!
    wait "$pid"
    start=$(now_ms)
    # shellcheck disable=SC2086
    (cd "$work/app" && HOME="$work/home" XDG_CONFIG_HOME="$work/home" \
        "$build/bin/upd" "$pid" X null " " "$work/src" $components 2>/dev/null) || true
    echo $(( $(now_ms) - start ))
}

head -c $((2 * 1024 * 1024)) /dev/urandom > "$work/old.bin"
head -c $((2 * 1024 * 1024)) /dev/urandom > "$work/new.bin"
for mode in none 0 1; do
    case $mode in
    none) label="upd, 50 x 2 MiB, no self-test" ;;
    0) label="upd, 50 x 2 MiB, self-test passes" ;;
    1) label="upd, 50 x 2 MiB, self-test fails, rolled back" ;;
    esac
    i=0
    while [ "$i" -lt "$runs" ]; do
        upd_run "$mode"
        i=$((i + 1))
    done | median | sed "s/^/$label: /; s/\$/ ms (upd waits 500 ms by design)/"
done

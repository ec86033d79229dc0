#!/usr/bin/env bash
# scripts/release.sh end to end on loopback: the release lands in the folder its base address
# names, with its control file, the archive and the screenshot; a web server started on a free
# port serves it to the update engine; a second release replaces the first and leaves nothing
# behind. Skipped (77) while this build's tessalune-update has no publish command.
#   release_script.sh SOURCE_ROOT BUILD_DIR ARCHIVE_NAME
set -euo pipefail
root=$1
build=$2
archive_name=$3
tool="$build/bin/tessalune-update"

answer=$("$tool" publish 2>&1 || true)
if grep -Eqi 'unknown command|comando desconhecido' <<<"$answer"; then
    echo "tessalune-update has no publish command yet: skipped"
    exit 77
fi

work=$(mktemp -d)
server=""
cleanup() {
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
base="http://127.0.0.1:$port/wuTestWU/"
serve="$work/serve"
BUILD_DIR="$build" bash "$root/scripts/release.sh" --base-url "$base" "$serve" >"$work/out" \
    || { cat "$work/out" >&2; fail "release.sh"; }
released="$serve/wuTestWU"
for file in TestWU.INF tessalune tessalune-dc tessalune-update "$archive_name.tar.gz" screenshot-bi.png; do
    [ -f "$released/$file" ] || fail "the release has no $file"
done
for program in tessalune tessalune-dc tessalune-update; do
    grep -Fq "$base$program" "$released/TestWU.INF" || fail "the control file does not offer $program"
done
grep -Fq "$archive_name.tar.gz" "$released/TestWU.INF" && fail "the archive became part of the update"
# Version-based by default: the control file announces the archive's version.
version=$(sed 's/^tessalune-\([0-9.]*\)-.*/\1/' <<<"$archive_name")
grep -Eq "${version//./[.,]}" "$released/TestWU.INF" || fail "the control file does not announce $version"

python3 -m http.server "$port" --bind 127.0.0.1 --directory "$serve" >/dev/null 2>&1 &
server=$!
for _ in $(seq 1 100); do
    curl -sf -o /dev/null "${base}TestWU.INF" && break
    sleep 0.1
done
"$tool" fetch "${base}$archive_name.tar.gz" "$work/fetched" >"$work/fetch" 2>&1 \
    || { cat "$work/fetch" >&2; fail "the engine could not fetch the archive"; }
cmp -s "$work/fetched/$archive_name.tar.gz" "$build/packages/$archive_name.tar.gz" \
    || fail "the served archive differs from the built one"

touch "$released/left-over"
BUILD_DIR="$build" bash "$root/scripts/release.sh" --base-url "$base" "$serve" >/dev/null \
    || fail "the second release.sh"
[ ! -e "$released/left-over" ] || fail "the second release kept a file of the first"
[ -z "$(find "$serve" -maxdepth 1 -name '.release.*')" ] || fail "a staging folder was left behind"
echo "release published and served"

#!/usr/bin/env bash
# scripts/release.sh end to end on loopback: the release lands in the folder its base address
# names, with its control file, its signature, the archive and the screenshot; a web server
# started on a free port serves it to the update engine. The archive carries the public key of
# the key that signed the release, and its own tessalune-update, told nothing, refuses an
# unsigned release and an altered one. A second release, explicitly unsigned, replaces the first
# and leaves nothing behind; without --sign or --unsigned release.sh makes nothing.
# Skipped (77) while this build's tessalune-update has no publish command.
#   release_script.sh SOURCE_ROOT BUILD_DIR ARCHIVE_NAME
set -euo pipefail
root=$1
build=$2
archive_name=$3
tool="$build/bin/tessalune-update"
. "$(dirname "$(realpath -- "${BASH_SOURCE[0]}")")/session_lib.sh"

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
# The engine keeps the date of the last signed release it accepted: not in the tester's home.
export XDG_CONFIG_HOME="$work/config"
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
base="http://127.0.0.1:$port/wuTestWU/"
serve="$work/serve"
"$tool" keygen "$work/publisher.key" >"$work/public"
status=0
BUILD_DIR="$build" bash "$root/scripts/release.sh" --base-url "$base" "$serve" \
    >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "release.sh without a key ended with $status, not 2"
[ ! -e "$serve/wuTestWU" ] || fail "release.sh without a key published a release"

BUILD_DIR="$build" bash "$root/scripts/release.sh" --sign "$work/publisher.key" \
    --base-url "$base" "$serve" >"$work/out" 2>&1 || { cat "$work/out" >&2; fail "release.sh"; }
released="$serve/wuTestWU"
for file in TestWU.INF TestWU.INF.sig tessalune tessalune-dc tessalune-update \
    tessalune-update.pub "$archive_name.tar.gz" screenshot-bi.png; do
    [ -f "$released/$file" ] || fail "the release has no $file"
done
for program in tessalune tessalune-dc tessalune-update; do
    grep -Fq "$base$program" "$released/TestWU.INF" || fail "the control file does not offer $program"
done
grep -Fq "$archive_name.tar.gz" "$released/TestWU.INF" && fail "the archive became part of the update"
# Version-based by default: the control file announces the archive's version.
version=$(sed 's/^tessalune-\([0-9.]*\)-.*/\1/' <<<"$archive_name")
grep -Eq "${version//./[.,]}" "$released/TestWU.INF" || fail "the control file does not announce $version"
grep -q '^sha256=' "$released/TestWU.INF" || fail "the release is not signed"

installed="$work/installed"
mkdir -p "$installed"
tar -xzf "$released/$archive_name.tar.gz" -C "$installed"
installed="$installed/tessalune"
cmp -s "$installed/tessalune-update.pub" "$work/public" ||
    fail "the archive does not carry the signing key's public key"

# Two more releases beside the signed one: the same files unsigned, and the signed control
# file with one line added after signing. Both are announced by date, later than the installed
# program's file date, so that nothing but the signature stands in their way.
touch -d '2001-01-01 00:00' "$installed/tessalune"
for kind in unsigned altered; do
    cp -a "$released" "$serve/$kind"
    rm -f "$serve/$kind/TestWU.INF" "$serve/$kind/TestWU.INF.sig"
done
"$tool" publish "$serve/unsigned" "http://127.0.0.1:$port/unsigned/" --kind date >/dev/null
"$tool" publish "$serve/altered" "http://127.0.0.1:$port/altered/" --kind date \
    --sign "$work/publisher.key" >/dev/null
printf '[action]\r\nrunbefore={APP}\\tessalune-dc\r\n' >>"$serve/altered/TestWU.INF"

python3 -m http.server "$port" --bind 127.0.0.1 --directory "$serve" >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 1 100); do
    curl -sf -o /dev/null "${base}TestWU.INF" && break
    sleep 0.1
done
"$tool" fetch "${base}$archive_name.tar.gz" "$work/fetched" >"$work/fetch" 2>&1 \
    || { cat "$work/fetch" >&2; fail "the engine could not fetch the archive"; }
cmp -s "$work/fetched/$archive_name.tar.gz" "$build/packages/$archive_name.tar.gz" \
    || fail "the served archive differs from the built one"

folder_snapshot "$installed" >"$work/before"
for kind in unsigned altered; do
    "$installed/tessalune-update" apply "http://127.0.0.1:$port/$kind/TestWU.INF" "$installed" \
        >"$work/$kind" 2>&1 && fail "the $kind release was applied"
    grep -q '^\[990\] Release signature refused' "$work/$kind" ||
        fail "the $kind release was not refused for its signature: $(cat "$work/$kind")"
    grep -q "GET /$kind/.*_NEW\|GET /$kind/README" "$work/server.log" &&
        fail "files of the $kind release were downloaded"
done
folder_snapshot "$installed" >"$work/after"
diff -u "$work/before" "$work/after" >&2 || fail "a refused release changed the installation"
# The release as signed passes the same check.
"$installed/tessalune-update" check "${base}TestWU.INF" >"$work/signed" 2>&1 || true
grep -q '^\[990\]' "$work/signed" && fail "the signed release was refused: $(cat "$work/signed")"
grep -q '^\[926\]' "$work/signed" || fail "the signed release was not read: $(cat "$work/signed")"

touch "$released/left-over"
BUILD_DIR="$build" bash "$root/scripts/release.sh" --unsigned --base-url "$base" "$serve" \
    >/dev/null 2>&1 || fail "the second release.sh"
[ ! -e "$released/left-over" ] || fail "the second release kept a file of the first"
[ ! -e "$released/tessalune-update.pub" ] || fail "an unsigned release carries a public key"
[ ! -e "$released/TestWU.INF.sig" ] || fail "an unsigned release has a signature"
[ -z "$(find "$serve" -maxdepth 1 -name '.release.*')" ] || fail "a staging folder was left behind"
echo "release published, signed and served; unsigned and altered releases refused"

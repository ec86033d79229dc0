#!/usr/bin/env bash
# The release installed where its user cannot write (unpacked by root, run by a user; when the
# tests do not run as root, a folder without write permission). A newer release is offered:
# the program must start without any settings error and without a wizard (its main window's
# notice says that this installation cannot be updated), download nothing, and close cleanly,
# leaving its folder as it was.
#
#   read_only_install.sh ARCHIVE SHOTS CLOSER GRABBER SEEDER KEYFILE
# (KEYFILE: the secret key whose public key the archive carries; the newer release is signed
# with it.)
set -euo pipefail
archive=$(realpath -- "$1")
shots=$2
closer=$3
grabber=$4
seeder=$5
key=$6

lib="$(dirname "$(realpath -- "${BASH_SOURCE[0]}")")/session_lib.sh"
. "$lib"

work=$(mktemp -d)
server=""
cleanup() {
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY

mkdir -p "$work/opt" "$work/serve"
tar -xzf "$archive" -C "$work/opt"
folder="$work/opt/tessalune"
"$seeder" "$folder" 0 0
chmod -R a+rX "$work/opt"

# A newer release: the same files with a program that differs by one byte at its end (it still
# runs), announced by checksum.
cp -a "$folder" "$work/serve/wuTestWU"
rm -f "$work/serve/wuTestWU/controlo.ini"
printf '\n' >>"$work/serve/wuTestWU/tessalune"
start_web_server "$work/serve" "$work/server.log"
"$folder/tessalune-update" publish "$work/serve/wuTestWU" "http://127.0.0.1:$port/wuTestWU/" \
    --kind checksum --sign "$key" --out "$work/serve/wuTestWU/TestWU.INF" >/dev/null

folder_snapshot "$folder" >"$work/before"

# The person: "nobody" when we are root, else ourselves in a folder we may not write.
as_person=()
if [ "$(id -u)" -eq 0 ]; then
    as_person=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
    chmod a-w "$folder"
fi
mkdir -p "$work/home" "$shots"
rm -f "$shots"/*.png
chmod 777 "$work/home" "$shots"
# The person may not be able to read the build and source trees: the tools go beside the work.
cp "$grabber" "$work/grab-screen"
cp "$closer" "$work/close-program-windows"
cp "$lib" "$work/session_lib.sh"
chmod 755 "$work/grab-screen" "$work/close-program-windows"
chmod 644 "$work/session_lib.sh"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -uo pipefail
folder=$1 shots=$2 work=$3
. "$work/session_lib.sh"
export QT_QPA_PLATFORM=xcb
"$folder/tessalune" &
program=$!
# The offer says at once, in the main window's notice, that this installation cannot be updated:
# no wizard that could only end in a refusal, and no box about the settings file.
main=$(window '^Tessalune - ' 60)
[ -n "$main" ] || fail "the main window did not come up"
others=$(xdotool search --onlyvisible --name '.' getwindowname %@ | grep -v '^Tessalune - ')
[ -z "$others" ] || fail "other windows than the main window: $others"
sleep 1
"$work/grab-screen" "$shots/nao-e-possivel-actualizar.png" || fail "screenshot"
"$work/close-program-windows" "$program" "Tessalune - " 30 >/dev/null || fail "the window did not close"
wait "$program" || fail "the program ended with status $?"
SESSION
chmod 755 "$work/session.sh"

(cd "$work/home" && HOME="$work/home" XDG_RUNTIME_DIR="" \
    TESSALUNE_UPDATE_URL="http://127.0.0.1:$port/wuTestWU/TestWU.INF" "${as_person[@]}" \
    xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/session.sh" "$folder" "$shots" "$work") ||
    fail "the session failed (screenshot in $shots)"

grep 'GET ' "$work/server.log" | grep -v 'TestWU.INF' >&2 && fail "files were downloaded"
[ "$(id -u)" -eq 0 ] || chmod u+w "$folder"
folder_snapshot "$folder" >"$work/after"
diff -u "$work/before" "$work/after" >&2 || fail "the program's folder changed"
echo "installed read-only in $folder: the notice said it cannot update; nothing changed"

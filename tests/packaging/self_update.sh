#!/usr/bin/env bash
# The program updates itself as a person sees it. Version N is installed from the release
# archive, with its settings in place (a window position, the information dialog switched off)
# and its desktop entry; version N+1 (the next patch version, built from the same sources) is
# released with scripts/release.sh on a loopback web server. On a virtual display the program
# starts, the update wizard comes up before the main window, and a person presses Enter through
# it: Iniciar, Obter actualização, Próximo, Reiniciar, and Yes in the confirmation. The program
# must come back as N+1 from its own folder, at its position, without the information dialog,
# show N+1 in its about dialog, and still start from its desktop entry. Screenshots of each
# step go to SHOTS. Then a release whose program cannot start is applied from the command line
# and undone whole: every installed file is again as it was, byte for byte, with its mode.
#
#   self_update.sh ARCHIVE SOURCE_ROOT NEXT_BUILD_DIR SHOTS CLOSER GRABBER SEEDER KEYFILE
#
# KEYFILE is the secret key whose public key the archive carries: N+1 and the broken release
# are signed with it, as its programs accept nothing else.
# NEXT_BUILD_DIR keeps the build of N+1 between runs, so a second run builds nothing new.
set -euo pipefail
archive=$(realpath -- "$1")
root=$(realpath -- "$2")
next_build=$3
shots=$4
closer=$5
grabber=$6
seeder=$7
key=$(realpath -- "$8")

here=$(dirname "$(realpath -- "${BASH_SOURCE[0]}")")
. "$here/session_lib.sh"

work=$(mktemp -d)
server=""
cleanup() {
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The person's own home: nothing of whoever runs the tests is read or written.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY

# The web server first: the release names its address in every file's URL.
mkdir -p "$work/serve"
start_web_server "$work/serve" "$work/server.log"
base_url="http://127.0.0.1:$port/wuTestWU/"

# Version N from its archive; N+1 one patch version up.
version=$(basename "$archive" .tar.gz)
version=${version#tessalune-}
version=${version%-linux-*}
IFS=. read -r major minor patch build <<<"$version"
next="$major.$minor.$((patch + 1))"
place="$work/pasta com espaço"
mkdir -p "$place"
tar -xzf "$archive" -C "$place"
folder="$place/tessalune"
"$seeder" "$folder" 137 91
"$folder/tessalune-desktop.sh" install >/dev/null

echo "building $next into $next_build"
if [ ! -f "$next_build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$next_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DTESSALUNE_VERSION="$next" -DTESSALUNE_BUILD="$build" -DTESSALUNE_BENCH=OFF >/dev/null
fi
BUILD_DIR="$next_build" bash "$root/scripts/release.sh" --sign "$key" --base-url "$base_url" "$work/serve" \
    >"$work/release.log" 2>&1 || { cat "$work/release.log" >&2; fail "release.sh"; }
release="$work/serve/wuTestWU"
tr -d '\r' <"$release/TestWU.INF" | grep -qx "newversion=$next.$build" ||
    fail "the release is not $next.$build"

# The command the desktop entry runs, one argument a line.
entry="$XDG_DATA_HOME/applications/pt.tessalune.Tessalune.desktop"
python3 "$here/desktop_entry_value.py" "$entry" Exec >"$work/exec"

mkdir -p "$shots"
rm -f "$shots"/*.png
export TESSALUNE_UPDATE_URL="${base_url}TestWU.INF"
cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
# Runs on the virtual display.
set -uo pipefail
folder=$1 shots=$2 closer=$3 grab=$4 server_log=$5 exec_file=$6 lib=$7
. "$lib"
# Everything here draws on this display, the screenshots too, whatever the caller chose.
export QT_QPA_PLATFORM=xcb
served() {
    local tenths=$(($2 * 10))
    for _ in $(seq 1 "$tenths"); do
        grep -q "$1" "$server_log" && return 0
        sleep 0.1
    done
    return 1
}
shot() {
    "$grab" "$shots/$1.png" ${2:+"$2"} || fail "screenshot $1"
}

"$folder/tessalune" &
old=$!
wizard=$(window '^Actualização do programa$' 60)
[ -n "$wizard" ] || fail "the update wizard did not come up"
[ -z "$(visible '^Tessalune - ')" ] || fail "the main window showed before the wizard"
shot 1-inicio "$wizard"
enter "$wizard"
served 'GET /wuTestWU/TestWU.INF' 30 || fail "the wizard did not read the control file"
sleep 1
shot 2-versao "$wizard"
enter "$wizard"
sleep 1.5
shot 3-componentes "$wizard"
enter "$wizard"
served 'GET /wuTestWU/upd_NEW' 60 || fail "the wizard did not download the release"
sleep 2
shot 4-concluido "$wizard"
enter "$wizard"
confirmation=$(window '^Confirmação$' 30)
[ -n "$confirmation" ] || fail "no confirmation before the restart"
shot 5-confirmacao "$confirmation"
enter "$confirmation"
ends "$old" || fail "the program did not end for the update"
wait "$old" || fail "the program ended with status $? for the update"

main=$(window '^Tessalune - ' 90)
[ -n "$main" ] || fail "the program did not come back"
program=$(xdotool getwindowpid "$main")
[ "$program" != "$old" ] || fail "the old program is still there"
[ "$(readlink "/proc/$program/exe")" = "$folder/tessalune" ] ||
    fail "the program came back from $(readlink "/proc/$program/exe")"
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$X,$Y" = "137,91" ] || fail "the window is at $X,$Y instead of 137,91"
sleep 2
[ -z "$(visible '^O programa \.\.\.$')" ] || fail "the information dialog came back"
shot 6-depois "$main"
# Ajuda (the second menu) > Acerca... (its last item).
xdotool windowfocus --sync "$main"
xdotool mousemove --window "$main" 85 10 click 1
sleep 0.5
xdotool key Up Return
about=$(window '^Acerca do programa$' 10)
[ -n "$about" ] || fail "the about dialog did not open"
sleep 0.5
shot 7-acerca "$about"
"$closer" "$program" "Tessalune - " 30 >/dev/null || fail "the updated program did not close"
ends "$program" || fail "the updated program did not end"

# The desktop entry starts the updated program.
mapfile -t command <"$exec_file"
"${command[@]}" &
started=$!
main=$(window '^Tessalune - ' 60)
[ -n "$main" ] || fail "the desktop entry did not start the program"
shot 8-entrada "$main"
"$closer" "$started" "Tessalune - " 30 >/dev/null || fail "the program from the entry did not close"
ends "$started" || fail "the program from the entry did not end"
wait "$started" || fail "the program from the entry ended with status $?"
SESSION

(cd "$work" && xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/session.sh" "$folder" \
    "$shots" "$closer" "$grabber" "$work/server.log" "$work/exec" "$here/session_lib.sh") ||
    fail "the session failed (screenshots in $shots)"

# The folder holds N+1 and its settings, stored encrypted again.
for file in tessalune tessalune-dc tessalune-update upd; do
    cmp -s "$folder/$file" "$release/$file" || fail "$file is not the released one"
done
"$folder/tessalune-update" check "$TESSALUNE_UPDATE_URL" >"$work/check" 2>&1 || true
grep -q "Version compare of .*tessalune:$next.$build with" "$work/check" ||
    fail "the installed program does not read as $next.$build: $(cat "$work/check")"
grep -q '^nova versão: não$' "$work/check" || fail "the release is still offered after the update"
[ -s "$folder/controlo.ini" ] && [ ! -e "$folder/controlo.dat" ] ||
    fail "the settings are not stored encrypted after the update"
# A release that cannot start is undone whole. Its program traps at its first instruction (the
# code of the real one overwritten), and its README has changed; it is announced by checksum,
# as a rebuilt release would be, and applied from the command line.
broken_release="$work/serve/defeituosa"
mkdir -p "$work/broken"
tar -xzf "$next_build/packages/tessalune-$next.$build-linux-x86_64.tar.gz" -C "$work/broken"
python3 - "$work/broken/tessalune/tessalune" <<'PY'
import subprocess, sys
path = sys.argv[1]
for line in subprocess.check_output(["readelf", "-SW", path], text=True).splitlines():
    if " .text " in line:
        fields = line.split("]", 1)[1].split()
        offset, size = int(fields[3], 16), int(fields[4], 16)
with open(path, "r+b") as program:
    program.seek(offset)
    program.write(b"\xcc" * size)
PY
echo "Uma linha que a versão defeituosa acrescentou." >>"$work/broken/tessalune/README.md"
mv "$work/broken/tessalune" "$broken_release"
"$folder/tessalune-update" publish "$broken_release" "http://127.0.0.1:$port/defeituosa/" \
    --kind checksum --sign "$key" --out "$broken_release/TestWU.INF" >/dev/null
folder_snapshot "$folder" controlo.ini >"$work/before-broken"
"$folder/tessalune-update" apply "http://127.0.0.1:$port/defeituosa/TestWU.INF" "$folder" \
    >"$work/apply-broken" 2>&1 && fail "the broken release was reported as applied"
[ "$(tail -1 "$work/apply-broken")" = "actualizado: não (reposta a versão anterior)" ] ||
    fail "apply did not report the rollback: $(tail -3 "$work/apply-broken")"
folder_snapshot "$folder" controlo.ini >"$work/after-broken"
diff -u "$work/before-broken" "$work/after-broken" >&2 ||
    fail "the installed files differ after the rollback"
"$folder/tessalune-update" apply "http://127.0.0.1:$port/defeituosa/TestWU.INF" "$folder" \
    >"$work/apply-again" 2>&1 && fail "the refused release was applied again"
grep -q '^\[992\]' "$work/apply-again" || fail "the refused release was offered again"

echo "updated $version to $next.$build in $folder, and undid a broken release; screenshots in $shots"

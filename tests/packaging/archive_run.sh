#!/usr/bin/env bash
# Unpacks the release archive into a fresh folder and uses it as a person would: the
# command-line companions answer, the program starts (twice) on a virtual display until its main
# window is there and is closed through its close box, and afterwards the folder holds the
# archive's files and the settings file controlo.ini, nothing else.
#   archive_run.sh ARCHIVE CLOSE_PROGRAM_WINDOWS
set -euo pipefail
archive=$1
closer=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A blank in the path catches unquoted paths in whatever the program builds from its folder.
place="$work/pasta com espaço"
mkdir -p "$place" "$work/home"
tar -xzf "$archive" -C "$place"
folder="$place/tessalune"
( cd "$place" && find tessalune | sort ) >"$work/before"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$folder/tessalune-dc" --help >"$work/dc-help" || fail "tessalune-dc --help"
grep -q '^Utilização:' "$work/dc-help" || fail "tessalune-dc --help printed no usage"
[ "$("$folder/tessalune-dc" calc bi 12345678)" = 9 ] || fail "tessalune-dc calc bi"
"$folder/tessalune-update" --help >/dev/null || fail "tessalune-update --help"

# The program's own home: nothing of the person running the tests is read or written. Its
# start-up update check goes to a loopback port where nothing listens, so it answers at once.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$work/runtime"
unused_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export TESSALUNE_UPDATE_URL="http://127.0.0.1:$unused_port/wuTestWU/TestWU.INF"

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
# Runs on the virtual display: starts the program, closes its windows,
# and waits for it to end by itself. The closed windows' titles go to standard output.
set -uo pipefail
folder=$1
closer=$2
QT_QPA_PLATFORM=xcb "$folder/tessalune" &
program=$!
"$closer" "$program" "Tessalune - " 60
closed=$?
for _ in $(seq 1 300); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$program" 2>/dev/null; then
    echo "FAIL: the program did not end after its main window was closed" >&2
    kill -9 "$program"
    exit 1
fi
wait "$program"
status=$?
[ "$closed" -eq 0 ] || exit 1
[ "$status" -eq 0 ] || { echo "FAIL: the program ended with status $status" >&2; exit 1; }
SESSION

# Started from a folder of its own, which must stay empty: the program's files are beside it.
mkdir "$work/elsewhere"
run_program() {
    (cd "$work/elsewhere" && xvfb-run -a -s "-screen 0 1024x768x24" \
        bash "$work/session.sh" "$folder" "$closer") >"$work/$1" || {
        cat "$work/$1" >&2
        fail "the program did not start and close cleanly ($1)"
    }
    cat "$work/$1"
}
# The first run warns that controlo.ini is missing; the second finds the one the first wrote.
run_program first-run
grep -q '^closing: Atenção$' "$work/first-run" || fail "the first run did not warn about controlo.ini"
run_program second-run
grep -q '^closing: Atenção$' "$work/second-run" && fail "the second run did not find controlo.ini"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the program wrote into its working folder: $(ls -A "$work/elsewhere")"

( cd "$place" && find tessalune | sort ) >"$work/after"
echo "tessalune/controlo.ini" >>"$work/before"
sort -o "$work/before" "$work/before"
diff -u "$work/before" "$work/after" || fail "the folder holds other files than the archive's and controlo.ini"
[ -s "$folder/controlo.ini" ] || fail "controlo.ini is empty"
echo "archive ran from $folder"

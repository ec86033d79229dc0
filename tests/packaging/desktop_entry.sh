#!/usr/bin/env bash
# The desktop script of the release archive: it writes a valid desktop entry that starts the
# program in the folder where the archive was unpacked (whatever characters the folder's name
# holds), puts the icons beside it in the user's XDG data folder, and removes all of it again.
# The archive's AppStream metainfo validates too.
#   desktop_entry.sh ARCHIVE
set -euo pipefail
archive=$1
readonly app_id=pt.tessalune.Tessalune

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Blanks, quotes, a dollar, a percent and a backslash: each needs its own escape in an entry.
place="$work/Programas \"meus\" \$HOME 100% a\\b"
mkdir -p "$place" "$work/home"
(cd "$place" && tar -xzf "$archive")
folder="$place/tessalune"
script="$folder/tessalune-desktop.sh"
export HOME="$work/home"

# The value of KEY in ENTRY after the desktop-entry rules.
entry_value() {
    python3 "$(dirname "${BASH_SOURCE[0]}")/desktop_entry_value.py" "$1" "$2"
}

check_installed_in() {
    local data=$1 entry="$1/applications/$app_id.desktop" size
    [ -f "$entry" ] || fail "no desktop entry in $data"
    desktop-file-validate "$entry" >"$work/validate" 2>&1 || { cat "$work/validate" >&2; fail "desktop-file-validate"; }
    [ ! -s "$work/validate" ] || { cat "$work/validate" >&2; fail "desktop-file-validate has remarks"; }
    [ "$(entry_value "$entry" Exec)" = "$folder/tessalune" ] || fail "Exec does not start $folder/tessalune: $(entry_value "$entry" Exec)"
    [ "$(entry_value "$entry" TryExec)" = "$folder/tessalune" ] || fail "TryExec"
    [ "$(entry_value "$entry" Path)" = "$folder" ] || fail "Path is not the program's folder"
    [ "$(entry_value "$entry" Icon)" = "$app_id" ] || fail "Icon"
    for size in 32x32 128x128; do
        cmp -s "$folder/share/icons/$app_id-$size.png" \
            "$data/icons/hicolor/$size/apps/$app_id.png" || fail "icon $size not installed"
    done
}

check_nothing_left_in() {
    if [ -n "$(find "$1" -type f 2>/dev/null)" ]; then
        find "$1" -type f >&2
        fail "files left in $1 after uninstall"
    fi
}

# XDG_DATA_HOME as set by the desktop; installing twice changes nothing; uninstall clears it.
export XDG_DATA_HOME="$work/data"
"$script" install >/dev/null
"$script" install >/dev/null
check_installed_in "$XDG_DATA_HOME"
"$script" uninstall >/dev/null
check_nothing_left_in "$XDG_DATA_HOME"

# Unset or relative XDG_DATA_HOME means ~/.local/share; a link to the script still points
# the entry at the real folder.
ln -s "$script" "$work/link-to-desktop-script"
for value in "" "relative/data"; do
    XDG_DATA_HOME=$value "$work/link-to-desktop-script" install >/dev/null
    check_installed_in "$HOME/.local/share"
    XDG_DATA_HOME=$value "$work/link-to-desktop-script" uninstall >/dev/null
    check_nothing_left_in "$HOME/.local/share"
done
[ ! -e "$work/relative" ] && [ ! -e "$folder/relative" ] || fail "a relative XDG_DATA_HOME was used"

# Wrong use: a usage message and status 2, nothing written.
status=0
"$script" instal >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "an unknown command gave status $status"
check_nothing_left_in "$XDG_DATA_HOME"

appstreamcli validate --no-net "$folder/share/metainfo/$app_id.metainfo.xml" >"$work/metainfo" 2>&1 \
    || { cat "$work/metainfo" >&2; fail "appstreamcli validate"; }
grep -q '<summary xml:lang="pt">' "$folder/share/metainfo/$app_id.metainfo.xml" || fail "no Portuguese summary"
echo "desktop entry ok"

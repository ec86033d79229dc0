#!/usr/bin/env bash
# Adds Tessalune to the current user's application menu, or takes it out again: a desktop
# entry that starts the program in the folder this script lies in, and the program's icons,
# in the user's XDG data folder ($XDG_DATA_HOME, ~/.local/share by default). The program's
# folder is left as it is. Run it again after moving the folder.
#
#   tessalune-desktop.sh install      writes the entry and the icons
#   tessalune-desktop.sh uninstall    removes them
set -euo pipefail

readonly app_id="pt.tessalune.Tessalune"
readonly icon_sizes=(32x32 128x128)

usage() {
    echo "utilização: $(basename "$0") install|uninstall" >&2
    exit 2
}

# The folder holding the program, with symbolic links resolved, so the entry keeps working
# when the script is started through a link.
program_folder() {
    cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")" && pwd -P
}

# XDG: an unset, empty or relative XDG_DATA_HOME means ~/.local/share.
data_home() {
    case "${XDG_DATA_HOME:-}" in
    /*) printf '%s\n' "$XDG_DATA_HOME" ;;
    *) printf '%s\n' "$HOME/.local/share" ;;
    esac
}

# Escapes for a value of type string in a desktop entry.
string_value() {
    local s=$1
    s=${s//\\/\\\\}
    printf '%s' "$s"
}

# One argument of an Exec key: quoted, with the characters reserved inside quotes escaped
# and literal percent signs doubled, then escaped as a string value.
exec_argument() {
    local s=$1
    s=${s//\\/\\\\}
    s=${s//\"/\\\"}
    s=${s//\`/\\\`}
    s=${s//\$/\\\$}
    s=${s//%/%%}
    string_value "\"$s\""
}

# Writes standard input to $1 through a temporary file beside it, so a menu never reads a
# half-written entry.
write_atomically() {
    local target=$1 temporary
    temporary=$(mktemp "$(dirname "$target")/.${target##*/}.XXXXXX")
    if ! cat >"$temporary"; then
        rm -f "$temporary"
        return 1
    fi
    chmod 644 "$temporary"
    mv -f "$temporary" "$target"
}

# Icon theme caches notice new or removed icons by the theme folder's time.
touch_icon_theme() {
    if [ -d "$1/icons/hicolor" ]; then
        touch "$1/icons/hicolor"
    fi
}

desktop_entry() {
    local folder=$1
    cat <<ENTRY
[Desktop Entry]
Type=Application
Name=Tessalune
GenericName=Check digits
GenericName[pt]=Dígitos de controlo
Comment=Calculate and verify check digits of Portuguese identifiers and IBANs
Comment[pt]=Calcular e verificar dígitos de controlo de identificadores portugueses e IBAN
Keywords=BI;CC;NIF;NISS;NUIPC;IBAN;check digit;
Keywords[pt]=BI;CC;NIF;NISS;NUIPC;IBAN;dígito de controlo;
Exec=$(exec_argument "$folder/tessalune")
TryExec=$(string_value "$folder/tessalune")
Path=$(string_value "$folder")
Icon=$app_id
Terminal=false
Categories=Office;Finance;
StartupNotify=true
ENTRY
}

install_entry() {
    local folder data
    folder=$(program_folder)
    data=$(data_home)
    case "$folder" in
    *[[:cntrl:]]*)
        echo "$(basename "$0"): a pasta do programa tem caracteres de controlo no nome: $folder" >&2
        exit 1
        ;;
    esac
    if [ ! -x "$folder/tessalune" ]; then
        echo "$(basename "$0"): não encontro o programa em $folder" >&2
        exit 1
    fi
    local size icon
    for size in "${icon_sizes[@]}"; do
        # One name per size in the archive: an update places files by their names.
        icon="$folder/share/icons/$app_id-$size.png"
        mkdir -p "$data/icons/hicolor/$size/apps"
        write_atomically "$data/icons/hicolor/$size/apps/$app_id.png" <"$icon"
    done
    mkdir -p "$data/applications"
    desktop_entry "$folder" | write_atomically "$data/applications/$app_id.desktop"
    touch_icon_theme "$data"
    echo "Tessalune está no menu de aplicações: $data/applications/$app_id.desktop"
}

uninstall_entry() {
    local data size
    data=$(data_home)
    rm -f "$data/applications/$app_id.desktop"
    for size in "${icon_sizes[@]}"; do
        rm -f "$data/icons/hicolor/$size/apps/$app_id.png"
    done
    touch_icon_theme "$data"
    echo "Tessalune saiu do menu de aplicações."
}

[ $# -eq 1 ] || usage
case "$1" in
install) install_entry ;;
uninstall) uninstall_entry ;;
*) usage ;;
esac

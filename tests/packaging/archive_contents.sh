#!/usr/bin/env bash
# What the release archive holds: one folder, tessalune/, with the files a person needs, our
# executables without run paths and without paths of the machine that built them, and only
# libraries from the Debian packages listed for `install-deps.sh --runtime`.
#   archive_contents.sh ARCHIVE RUNTIME_PACKAGES_LIST FORBIDDEN_PATH... -- EXECUTABLE...
set -euo pipefail
archive=$1
runtime_list=$2
shift 2
forbidden=()
while [ "$1" != "--" ]; do
    forbidden+=("$1")
    shift
done
shift
executables=("$@")

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tar -xzf "$archive" -C "$work"

tops=$(tar -tzf "$archive" | cut -d/ -f1 | sort -u)
[ "$tops" = tessalune ] || fail "the archive holds more than one folder: $tops"
folder="$work/tessalune"

# tessalune_network.so: the program's transfers and archive extraction, opened on first use;
# tessalune_listcheck.so: the list checker, opened on the first "Verificar lista...".
expected=(tessalune-desktop.sh README.md tessalune_network.so tessalune_listcheck.so
    man/man1/tessalune-dc.1 man/man1/tessalune-update.1
    share/metainfo/pt.tessalune.Tessalune.metainfo.xml
    share/icons/pt.tessalune.Tessalune-32x32.png
    share/icons/pt.tessalune.Tessalune-128x128.png
    tessalune-update.pub)
for file in "${expected[@]}"; do
    [ -f "$folder/$file" ] || fail "missing $file"
done
for program in "${executables[@]}" tessalune-desktop.sh; do
    [ -x "$folder/$program" ] || fail "$program is missing or not executable"
done

mapfile -t allowed < <(grep -v '^\s*#' "$runtime_list" | grep -v '^\s*$')
is_allowed() {
    local wanted=$1 package
    for package in "${allowed[@]}"; do
        [ "$package" = "$wanted" ] && return 0
    done
    return 1
}

# The Debian package of an installed library, whichever of /lib and /usr/lib dpkg knows it by.
package_of() {
    local path
    path=$(ldconfig -p | awk -v name="$1" '$1 == name && /x86-64/ { print $NF; exit }')
    [ -n "$path" ] || return 1
    for candidate in "$path" "${path#/usr}" "/usr${path}" "$(readlink -f "$path")"; do
        if dpkg -S "$candidate" 2>/dev/null | head -n1 | cut -d: -f1; then
            return 0
        fi
    done
    return 1
}

while IFS= read -r -d '' file; do
    head -c4 "$file" | grep -q $'^\x7fELF' || continue
    name=${file#"$folder/"}
    if readelf -d "$file" | grep -Eq '\((RPATH|RUNPATH)\)'; then
        fail "$name has a run path: $(readelf -d "$file" | grep -E 'RPATH|RUNPATH')"
    fi
    while read -r library; do
        package=$(package_of "$library") || { fail "$name needs $library, which no Debian package provides here"; continue; }
        is_allowed "$package" || fail "$name needs $library from $package, which is not in $(basename "$runtime_list")"
    done < <(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
done < <(find "$folder" -type f -print0)

for path in "${forbidden[@]}"; do
    if grep -rlF -- "$path" "$folder" >"$work/hits"; then
        fail "files name $path: $(tr '\n' ' ' <"$work/hits")"
    fi
done

[ "$failures" -eq 0 ] || exit 1
echo "archive contents ok"

#!/usr/bin/env bash
# Builds the release archive and publishes its contents as an update, in one command:
#
#   scripts/release.sh --sign KEYFILE [--base-url URL] [--kind version|checksum|date]
#                      [--expires DAYS] SERVE_FOLDER
#   scripts/release.sh --unsigned [--base-url URL] [--kind ...] [--expires DAYS] SERVE_FOLDER
#
# KEYFILE is the publisher's secret key (`tessalune-update keygen KEYFILE`). The archive carries
# its public key beside the programs, so the programs it installs refuse unsigned, altered and
# older releases, and the release is signed with it. --unsigned makes an archive without a key,
# whose programs accept any release: only for trying things out.
#
# SERVE_FOLDER is the root of a static web server. The release goes into the sub-folder the
# program's control-file address names (for the default http://127.0.0.1:8080/wuTestWU/TestWU.INF:
# SERVE_FOLDER/wuTestWU/): every file of the unpacked archive, the control file that
# `tessalune-update publish` writes for them, the archive itself for first installations, and
# the screenshot the desktop metainfo points at. An earlier release there is replaced.
# --base-url serves the release from another address than the one built into the program
# (the program then needs TESSALUNE_UPDATE_URL); --kind, --expires and --sign go to publish.
# Builds into build/ (or $BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"

usage() {
    echo "usage: $0 (--sign KEYFILE | --unsigned) [--base-url URL] [--kind version|checksum|date] [--expires DAYS] SERVE_FOLDER" >&2
    exit 2
}

base_url=""
publish_options=()
serve=""
key=""
unsigned=""
while [ $# -gt 0 ]; do
    case "$1" in
    --base-url)
        [ $# -ge 2 ] || usage
        base_url=$2
        shift 2
        ;;
    --kind | --expires)
        [ $# -ge 2 ] || usage
        publish_options+=("$1" "$2")
        shift 2
        ;;
    --sign)
        [ $# -ge 2 ] || usage
        # publish reads the key itself, from wherever the command is run.
        key=$(realpath -- "$2")
        shift 2
        ;;
    --unsigned)
        unsigned=1
        shift
        ;;
    -*) usage ;;
    *)
        [ -z "$serve" ] || usage
        serve=$1
        shift
        ;;
    esac
done
[ -n "$serve" ] || usage
if [ -n "$key" ] && [ -n "$unsigned" ] || [ -z "$key$unsigned" ]; then
    echo "$0: a release is signed (--sign KEYFILE) or, explicitly, --unsigned" >&2
    usage
fi
[ -z "$key" ] || [ -f "$key" ] || { echo "$0: $key: no such key file" >&2; exit 2; }
mkdir -p "$serve"
serve=$(realpath -- "$serve")

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
fi
cmake --build "$build" --target tessalune-release-files

cache_value() {
    sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"
}
control_url=$(cache_value TESSALUNE_UPDATE_URL)
[ -n "$control_url" ] || control_url="http://127.0.0.1:8080/wuTestWU/TestWU.INF"
control_name=${control_url##*/}
[ -n "$base_url" ] || base_url=${control_url%/*}/
case "$base_url" in */) ;; *) base_url="$base_url/" ;; esac
# The folder below the server's root that the base address names.
without_scheme=${base_url#*://}
sub_folder=${without_scheme#*/}
sub_folder=${sub_folder%/}

# The archive carries the public key of the key that signs the release (read from the secret key
# itself, so the two always belong together).
if [ -n "$key" ]; then
    public_key=$("$build/bin/tessalune-update" publickey "$key")
    publish_options+=(--sign "$key")
    archive_environment=(TESSALUNE_RELEASE_PUBLIC_KEY="$public_key")
else
    archive_environment=(TESSALUNE_UNSIGNED_RELEASE=1)
fi
archive_name=$(sed -n 's/^set(CPACK_PACKAGE_FILE_NAME "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
(cd "$build" && env "${archive_environment[@]}" cpack -G TGZ -B "$build/packages" >/dev/null)
archive="$build/packages/$archive_name.tar.gz"

# The new release is put together beside the old one and swapped in at the end, so the server
# never shows half a release.
target="$serve${sub_folder:+/$sub_folder}"
mkdir -p "$(dirname "$target")"
staging=$(mktemp -d "$(dirname "$target")/.release.XXXXXX")
trap 'rm -rf "$staging"' EXIT
# GNU tar would take backslashes in a -C folder as escapes.
(cd "$staging" && tar -xzf "$archive")
release="$staging/tessalune"
"$release/tessalune-update" publish "$release" "$base_url" --out "$staging/$control_name" \
    "${publish_options[@]}"
# The control file and whatever publish writes beside it (a signature).
mv "$staging/$control_name"* "$release/"
# Served beside the release but not part of the update.
cp "$archive" "$release/"
cp "$root/docs/screenshot-bi.png" "$release/"

if [ -e "$target" ]; then
    mv "$target" "$staging/previous"
fi
mv "$release" "$target"

host_port=${without_scheme%%/*}
port=${host_port##*:}
if [ "$port" = "$host_port" ]; then
    port=80
    [ "${base_url%%://*}" != https ] || port=443
fi
echo "release $archive_name published in $target"
echo "control file: $base_url$control_name"
printf 'to try it: python3 -m http.server %s --bind 127.0.0.1 --directory %q\n' "$port" "$serve"

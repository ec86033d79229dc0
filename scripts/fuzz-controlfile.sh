#!/usr/bin/env bash
# Builds the control-file, version, date and prefix fuzz targets with clang (ASan + UBSan)
# and runs each in turn. The targets are compiled directly from their sources, so the
# script does not depend on the rest of the tree configuring.
# Usage: scripts/fuzz-controlfile.sh [seconds per target, default 120] [extra libFuzzer options...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz-controlfile}"
seconds="${1:-120}"
shift || true

src="$root/src"
sources=(selfupdate/core/Checksums selfupdate/core/Codepage selfupdate/core/ControlFile
         selfupdate/core/Prefixes selfupdate/core/StatusMessages selfupdate/core/SystemInfo
         selfupdate/core/UpdateDateTime selfupdate/core/UpdateLog selfupdate/core/VersionText
         ini/IniFile text/CodePages)
flags=(-std=c++20 -O1 -g -fPIC -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined
       -I"$root/src")
read -r -a qt_cflags <<<"$(pkg-config --cflags Qt6Core)"
read -r -a qt_libs <<<"$(pkg-config --libs Qt6Core)"

mkdir -p "$build/obj" "$build/bin"
objects=()
for s in "${sources[@]}"; do
    obj="$build/obj/${s//\//_}.o"
    if [[ ! -e "$obj" || "$src/$s.cpp" -nt "$obj" || -n "$(find "$src" -name '*.h' -newer "$obj")" ]]; then
        clang++ "${flags[@]/-fsanitize=fuzzer,/-fsanitize=fuzzer-no-link,}" "${qt_cflags[@]}" \
            -c "$src/$s.cpp" -o "$obj"
    fi
    objects+=("$obj")
done

fuzz="$root/tests/selfupdate/core/fuzz"
targets=(controlfile version date prefix)
for t in "${targets[@]}"; do
    clang++ "${flags[@]}" "${qt_cflags[@]}" "$fuzz/fuzz_$t.cpp" "${objects[@]}" "${qt_libs[@]}" \
        -o "$build/bin/tessalune-fuzz-$t"
done

for t in "${targets[@]}"; do
    corpus="$build/fuzz-$t-corpus"
    artifacts="$build/fuzz-$t-artifacts"
    mkdir -p "$corpus" "$artifacts"
    cp -n "$fuzz/seeds/$t"/* "$corpus"/ 2>/dev/null || true
    echo "== tessalune-fuzz-$t for ${seconds}s"
    "$build/bin/tessalune-fuzz-$t" "$corpus" \
        -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts/" -print_final_stats=1 "$@"
done

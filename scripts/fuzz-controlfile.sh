#!/usr/bin/env bash
# Builds the control-file, version, date and prefix fuzz targets with clang (ASan + UBSan)
# and runs each in turn.
# Usage: scripts/fuzz-controlfile.sh [seconds per target, default 120] [extra libFuzzer options...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz-controlfile}"
seconds="${1:-120}"
shift || true

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTESSALUNE_FUZZ=ON -DTESSALUNE_BENCH=OFF >/dev/null

targets=(controlfile version date prefix)
cmake --build "$build" -j"$(nproc)" \
    $(for t in "${targets[@]}"; do printf -- '--target tessalune-fuzz-%s ' "$t"; done)

seeds="$root/tests/webupdate/controlfile/fuzz/seeds"
for t in "${targets[@]}"; do
    corpus="$build/fuzz-$t-corpus"
    artifacts="$build/fuzz-$t-artifacts"
    mkdir -p "$corpus" "$artifacts"
    cp -n "$seeds/$t"/* "$corpus"/ 2>/dev/null || true
    echo "== tessalune-fuzz-$t for ${seconds}s"
    "$build/bin/tessalune-fuzz-$t" "$corpus" \
        -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts/" -print_final_stats=1 "$@"
done

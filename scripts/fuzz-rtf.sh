#!/usr/bin/env bash
# Builds the RTF reader's libFuzzer target with clang (ASan + UBSan) and runs it.
# Usage: scripts/fuzz-rtf.sh [seconds, default 300] [extra libFuzzer options...]
# Run it from a scratch folder when passing -jobs: libFuzzer writes its logs there.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-300}"
shift || true

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTESSALUNE_FUZZ=ON -DTESSALUNE_BENCH=OFF >/dev/null
cmake --build "$build" --target tessalune-fuzz-rtf -j"$(nproc)"

# The corpus starts from the program's own documents; findings land in artifacts/.
corpus="$build/fuzz-rtf-corpus"
artifacts="$build/fuzz-rtf-artifacts"
mkdir -p "$corpus" "$artifacts"
cp -n "$root"/resources/content/*.rtf "$corpus"/ 2>/dev/null || true

"$build/bin/tessalune-fuzz-rtf" "$corpus" \
    -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -dict="$root/src/ui/content/fuzz/rtf.dict" \
    -artifact_prefix="$artifacts/" -print_final_stats=1 "$@"

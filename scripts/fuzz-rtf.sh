#!/usr/bin/env bash
# Builds the RTF reader's libFuzzer target with clang (ASan + UBSan) and runs it.
# Usage: scripts/fuzz-rtf.sh [seconds, default 300] [extra libFuzzer options...]
# Run it from a scratch folder when passing -jobs: libFuzzer writes its logs there.
#
# The reader has no dependencies, so the target is compiled here directly with the same
# flags as the CMake target tessalune-fuzz-rtf (-DTESSALUNE_FUZZ=ON with clang); that way
# the other areas of the tree need not configure under clang.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-300}"
shift || true

src="$root/src/richtext"
mkdir -p "$build/bin"
clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root/src" "$src/fuzz/FuzzRtfReader.cpp" "$src/RtfReader.cpp" "$root/src/text/CodePages.cpp" \
    -o "$build/bin/tessalune-fuzz-rtf"

# The corpus starts from the program's own documents; findings land in artifacts/.
corpus="$build/fuzz-rtf-corpus"
artifacts="$build/fuzz-rtf-artifacts"
mkdir -p "$corpus" "$artifacts"
cp -n "$root"/resources/content/*.rtf "$corpus"/ 2>/dev/null || true

"$build/bin/tessalune-fuzz-rtf" "$corpus" \
    -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -dict="$src/fuzz/rtf.dict" \
    -artifact_prefix="$artifacts/" -print_final_stats=1 "$@"

#!/usr/bin/env bash
# Builds the check-digit fuzz target with clang (AddressSanitizer and UBSan on) into its
# own build folder and runs it for the given number of seconds (default 60).
# Usage: scripts/fuzz-checkdigit.sh [SECONDS] [extra libFuzzer flags...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
corpus="$build/fuzz-corpus"

# Compiled directly, not through the project's CMake, so the engine can be fuzzed even
# while other areas of the tree do not configure. (The CMake route is -DTESSALUNE_FUZZ=ON
# with clang, target fuzz_checkdigit.)
mkdir -p "$build"
clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined \
    -I"$root/src" "$root"/src/checkdigit/*.cpp \
    "$root/tests/checkdigit/fuzz/fuzz_checkdigit.cpp" -o "$build/fuzz_checkdigit"

mkdir -p "$corpus"
# Seeds: the valid numbers of every kind, so the fuzzer starts from real shapes.
printf '12345678' >"$corpus/bi"
printf '123456789' >"$corpus/nif"
printf '1234567890' >"$corpus/niss"
printf '123456|23' >"$corpus/nuipc"
printf '99990000|5ZZ7' >"$corpus/cc"
printf 'ES91|IBAN 2100 0418 4502 0005 1332' >"$corpus/iban"

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
"$build/fuzz_checkdigit" -max_total_time="$seconds" -max_len=4096 \
    -artifact_prefix="$build/" "$@" "$corpus"

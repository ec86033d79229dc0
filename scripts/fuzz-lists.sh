#!/usr/bin/env bash
# Builds the list reader's fuzz target (CSV and text, and the workbooks behind them) with clang,
# AddressSanitizer and UBSan, into its own build folder, and runs it for the given number of
# seconds (default 60).
# Usage: scripts/fuzz-lists.sh [SECONDS] [extra libFuzzer flags...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
corpus="$build/fuzz-lists-corpus"

# Compiled directly, not through the project's CMake, like scripts/fuzz-checkdigit.sh. (The
# CMake route is -DTESSALUNE_FUZZ=ON with clang, target fuzz_csv.)
mkdir -p "$build"
# shellcheck disable=SC2046 # pkg-config prints several flags on purpose
clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer -fPIC -fsanitize=fuzzer,address,undefined \
    -I"$root/src" "$root"/src/lists/*.cpp "$root"/src/checkdigit/*.cpp "$root"/src/text/*.cpp \
    "$root/tests/lists/fuzz/fuzz_csv.cpp" \
    $(pkg-config --cflags --libs Qt6Core libzip xlsxwriter) -o "$build/fuzz_csv"

mkdir -p "$corpus"
# Seeds: the shapes the reader must know, so the fuzzer starts from real lists.
printf 'Nome;NIF\r\nAna;123456789\r\n' >"$corpus/semicolons"
printf 'Nome,IBAN\n"Silva, Ana","PT50 0002 0123 1234 5678 9015 4"\n' >"$corpus/quoted"
printf 'a\tb\n"linha\ndupla"\t"diz ""ol\xc3\xa1"""\n' >"$corpus/tabs"
printf '\xef\xbb\xbfNIF|CC\n123456789|99990000 5ZZ7\n' >"$corpus/bom-pipes"
printf 'Jo\xe3o;123456789\n' >"$corpus/cp1252"

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
"$build/fuzz_csv" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$build/" "$@" "$corpus"

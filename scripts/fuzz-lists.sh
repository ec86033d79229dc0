#!/usr/bin/env bash
# Builds one of the list reader's fuzz targets with clang, AddressSanitizer and UBSan, into its
# own build folder, and runs it for the given number of seconds (default 60): "csv" (the
# default) takes CSV and text files and the workbooks behind them, "xml" the scanner of the
# workbooks' XML parts.
# Usage: [FUZZ_TARGET=csv|xml] scripts/fuzz-lists.sh [SECONDS] [extra libFuzzer flags...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
target="${FUZZ_TARGET:-csv}"
case "$target" in
csv | xml) ;;
*)
    echo "FUZZ_TARGET must be csv or xml" >&2
    exit 2
    ;;
esac
corpus="$build/fuzz-lists-$target-corpus"

# Compiled directly, not through the project's CMake, like scripts/fuzz-checkdigit.sh. (The
# CMake route is -DTESSALUNE_FUZZ=ON with clang, targets fuzz_csv and fuzz_xml.)
mkdir -p "$build"
# shellcheck disable=SC2046 # pkg-config prints several flags on purpose
clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer -fPIC -fsanitize=fuzzer,address,undefined \
    -I"$root/src" "$root"/src/lists/*.cpp "$root"/src/checkdigit/*.cpp "$root"/src/text/*.cpp \
    "$root/tests/lists/fuzz/fuzz_$target.cpp" \
    $(pkg-config --cflags --libs Qt6Core libzip xlsxwriter libdeflate) -o "$build/fuzz_$target"

mkdir -p "$corpus"
# Seeds: the shapes the reader must know, so the fuzzer starts from real lists and parts (an
# XML seed's first byte chooses how the target walks it).
if [ "$target" = xml ]; then
    printf '\0<?xml version="1.0" encoding="UTF-8"?>\r\n<worksheet xmlns="urn:s"><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t>Jo&#227;o &amp; Ana</t></is></c></row></sheetData></worksheet>' >"$corpus/sheet"
    printf '\1<x:sst xmlns:x="urn:s"><x:si><x:r><x:t xml:space="preserve"> a </x:t></x:r><x:rPh><x:t>b</x:t></x:rPh></x:si><x:si><x:t><![CDATA[<1>]]></x:t></x:si></x:sst>' >"$corpus/strings"
    printf '\2<!-- c --><a r=\x27A\r\n1\x27><?pi x?><b/>&lt;&#x1F600;</a>' >"$corpus/mixed"
else
    printf 'Nome;NIF\r\nAna;123456789\r\n' >"$corpus/semicolons"
    printf 'Nome,IBAN\n"Silva, Ana","PT50 0002 0123 1234 5678 9015 4"\n' >"$corpus/quoted"
    printf 'a\tb\n"linha\ndupla"\t"diz ""ol\xc3\xa1"""\n' >"$corpus/tabs"
    printf '\xef\xbb\xbfNIF|CC\n123456789|99990000 5ZZ7\n' >"$corpus/bom-pipes"
    printf 'Jo\xe3o;123456789\n' >"$corpus/cp1252"
fi

export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
"$build/fuzz_$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$build/" "$@" "$corpus"

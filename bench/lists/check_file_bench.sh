#!/usr/bin/env bash
# check-file throughput, two comparisons in one run:
#  1. a CSV of COUNT rows (default 1,000,000) with a NIF and an IBAN column through
#     "tessalune-dc check-file --out", against "tessalune-dc check nif" and "check iban" on the
#     same values (the goal: within twice their time);
#  2. an XLSX of XLSX_COUNT rows (default 100,000) made by openpyxl, against Debian's python3
#     reading it with openpyxl and checking with python3-stdnum (the goal: at least fifty times
#     faster). check-file does what the Python side does (reads the sheet, checks every value
#     and reports the problems) and, timed apart, also writes the annotated workbook with --out;
#     most of that second time is the workbook writer compressing tens of megabytes of XML.
# Usage: bench/lists/check_file_bench.sh [PATH_TO_TESSALUNE_DC] [COUNT] [XLSX_COUNT]
#   REPEATS  runs of each tessalune-dc command timed together (default 5)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
dc="${1:-$root/build/bin/tessalune-dc}"
count="${2:-1000000}"
xlsx_count="${3:-100000}"
python=/usr/bin/python3

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Rows "Nome;NIF;IBAN", about one value in ten wrong, IBANs written in groups as people do.
"$python" - "$work" "$count" "$xlsx_count" <<'PY'
import random, sys
from stdnum.pt import nif
from stdnum import iban
import openpyxl
work, count, xlsx_count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(7)
def row(i):
    stem = '%08d' % rng.randrange(10000000, 100000000)
    n = stem + nif.calc_check_digit(stem)
    account = '0002%017d' % rng.randrange(10 ** 16)
    check = iban.calc_check_digits('PT00' + account)
    i_ban = 'PT' + check + account
    if i % 10 == 3:
        n = n[:8] + str((int(n[8]) + 1) % 10)
    if i % 10 == 7:
        i_ban = i_ban[:-1] + str((int(i_ban[-1]) + 1) % 10)
    grouped = ' '.join(i_ban[k:k + 4] for k in range(0, len(i_ban), 4))
    return 'Pessoa %d' % i, n, grouped
rows = [row(i) for i in range(count)]
with open(work + '/lista.csv', 'w', encoding='utf-8', newline='') as out:
    out.write('Nome;NIF;IBAN\r\n')
    out.writelines('%s;%s;%s\r\n' % r for r in rows)
with open(work + '/nifs.txt', 'w') as out:
    out.writelines(r[1] + '\n' for r in rows)
with open(work + '/ibans.txt', 'w') as out:
    out.writelines(r[2] + '\n' for r in rows)
workbook = openpyxl.Workbook(write_only=True)
sheet = workbook.create_sheet('Lista')
sheet.append(['Nome', 'NIF', 'IBAN'])
for r in rows[:xlsx_count]:
    sheet.append(list(r))
workbook.save(work + '/lista.xlsx')
PY

# Wall time and processor time (user + system) of a command; on a busy machine the second is
# the fairer comparison, so both are printed.
timed() {
    local out="$1"
    shift
    /usr/bin/time -f '%e %U %S' -o "$out" "$@" || [ $? -eq 1 ]
}
# tessalune-dc's runs take tenths of a second, measured to a hundredth: each is timed over
# REPEATS runs in a row (default 5) and the figures are per run.
repeats="${REPEATS:-5}"
timed_runs() {
    local out="$1"
    shift
    /usr/bin/time -f '%e %U %S' -o "$out" sh -c \
        'n=$1; shift; i=0; while [ $i -lt $n ]; do "$@"; r=$?; [ $r -le 1 ] || exit $r; i=$((i + 1)); done' \
        sh "$repeats" "$@"
    awk -v n="$repeats" 'END { print $1 / n, $2 / n, $3 / n }' "$out" >"$out.per-run"
    mv "$out.per-run" "$out"
}
wall() { awk 'END { print $1 }' "$1"; }
cpu() { awk 'END { print $2 + $3 }' "$1"; }

timed_runs "$work/t.file" sh -c '"$0" check-file "$1" --out "$2" 2>/dev/null' "$dc" \
    "$work/lista.csv" "$work/anotada.csv"
timed_runs "$work/t.nif" sh -c '"$0" check nif <"$1" >/dev/null' "$dc" "$work/nifs.txt"
timed_runs "$work/t.iban" sh -c '"$0" check iban <"$1" >/dev/null' "$dc" "$work/ibans.txt"
timed_runs "$work/t.xread" sh -c '"$0" check-file "$1" >"$2" 2>/dev/null' "$dc" \
    "$work/lista.xlsx" "$work/problemas.txt"
timed "$work/t.xlsx" "$dc" check-file "$work/lista.xlsx" --out "$work/anotada.xlsx" 2>/dev/null
cat >"$work/check.py" <<'PY'
import sys
import openpyxl
from stdnum.pt import nif
from stdnum import iban
sheet = openpyxl.load_workbook(sys.argv[1], read_only=True).active
problems = 0
for name, n, i_ban in sheet.iter_rows(min_row=2, values_only=True):
    problems += (not nif.is_valid(str(n))) + (not iban.is_valid(i_ban))
print(problems)
PY
timed "$work/t.py" sh -c '"$0" "$1" "$2" >"$3"' "$python" "$work/check.py" "$work/lista.xlsx" \
    "$work/py.out"

# Both sides must agree on the verdicts they timed.
dc_problems=$(awk -F';' 'NR > 1 { sub(/\r$/, ""); p += ($3 != "válido") + ($5 != "válido") } END { print p }' \
    "$work/anotada.csv")
expected=$(( (count + 6) / 10 + (count + 2) / 10 ))
if [ "$dc_problems" != "$expected" ]; then
    echo "check-file found $dc_problems problems, $expected expected" >&2
    exit 1
fi
xlsx_problems=$(wc -l <"$work/problemas.txt")
if [ "$xlsx_problems" != "$(cat "$work/py.out")" ]; then
    echo "check-file found $xlsx_problems problems in the workbook, python $(cat "$work/py.out")" >&2
    exit 1
fi

awk -v n="$count" -v x="$xlsx_count" -v pp="$(cat "$work/py.out")" \
    -v f="$(wall "$work/t.file")" -v fc="$(cpu "$work/t.file")" \
    -v c="$(awk '/^[0-9]/ { s += $1 } END { print s }' "$work/t.nif" "$work/t.iban")" \
    -v cc="$(awk '/^[0-9]/ { s += $2 + $3 } END { print s }' "$work/t.nif" "$work/t.iban")" \
    -v xr="$(wall "$work/t.xread")" -v xrc="$(cpu "$work/t.xread")" \
    -v xs="$(wall "$work/t.xlsx")" -v xc="$(cpu "$work/t.xlsx")" \
    -v py="$(wall "$work/t.py")" -v pc="$(cpu "$work/t.py")" 'BEGIN {
    printf "                                   wall s    cpu s\n"
    printf "CSV rows (NIF and IBAN):          %d\n", n
    printf "check-file --out (CSV):           %7.2f  %7.2f\n", f, fc
    printf "check nif + check iban:           %7.2f  %7.2f\n", c, cc
    printf "ratio check-file / check:         %7.2fx %7.2fx (goal: at most 2x)\n", f / c, fc / cc
    printf "XLSX rows:                        %d (python found %d problems)\n", x, pp
    printf "check-file (XLSX, problems):      %7.2f  %7.2f\n", xr, xrc
    printf "python3 openpyxl + stdnum:        %7.2f  %7.2f\n", py, pc
    printf "speed-up over python:             %7.1fx %7.1fx (goal: at least 50x)\n", py / xr, pc / xrc
    printf "check-file --out (XLSX copy):     %7.2f  %7.2f (%.1fx, %.1fx)\n", xs, xc, py / xs, pc / xc
}'

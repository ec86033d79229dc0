#!/usr/bin/env bash
# Checks one million generated NIFs with tessalune-dc and with python3-stdnum
# (stdnum.pt.nif.is_valid, Debian's /usr/bin/python3) over the same file, and prints both
# throughputs and their ratio.
# Usage: bench/checkdigit/nif_million.sh [PATH_TO_TESSALUNE_DC] [COUNT]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
dc="${1:-$root/build/bin/tessalune-dc}"
count="${2:-1000000}"
python=/usr/bin/python3

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
nifs="$work/nifs.txt"

# Nine-digit numbers without a leading 0 (which stdnum refuses), a third of them valid.
"$python" - "$nifs" "$count" <<'PY'
import random, sys
from stdnum.pt import nif
rng = random.Random(1)
with open(sys.argv[1], 'w') as out:
    for i in range(int(sys.argv[2])):
        n = '%09d' % rng.randrange(100000000, 1000000000)
        if i % 3 == 0:
            n = n[:8] + nif.calc_check_digit(n[:8])
        out.write(n + '\n')
PY

now() { date +%s.%N; }

start=$(now)
"$dc" check nif <"$nifs" >"$work/dc.out" || [ $? -eq 1 ]
dc_seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')

start=$(now)
"$python" - "$nifs" >"$work/py.out" <<'PY'
import sys
from stdnum.pt import nif
with open(sys.argv[1]) as lines:
    valid = sum(1 for line in lines if nif.is_valid(line.rstrip('\n')))
print(valid)
PY
py_seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')

dc_valid=$(grep -c $'\tválido$' "$work/dc.out" || true)
py_valid=$(cat "$work/py.out")
if [ "$dc_valid" != "$py_valid" ]; then
    echo "verdicts differ: tessalune-dc $dc_valid valid, stdnum $py_valid valid" >&2
    exit 1
fi

awk -v n="$count" -v valid="$dc_valid" -v dc="$dc_seconds" -v py="$py_seconds" 'BEGIN {
    printf "NIFs checked:     %d (%d valid)\n", n, valid
    printf "tessalune-dc:     %7.3f s  %12.0f NIF/s\n", dc, n / dc
    printf "python3-stdnum:   %7.3f s  %12.0f NIF/s\n", py, n / py
    printf "throughput ratio: %7.1fx\n", py / dc
}'

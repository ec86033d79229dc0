#!/usr/bin/env bash
# Checks one million generated CC document numbers with "tessalune-dc check cc" and with
# python3-stdnum (stdnum.pt.cc.is_valid, Debian's /usr/bin/python3) over the same file, and
# prints both throughputs and their ratio (the goal: at least 100x).
# Usage: bench/checkdigit/cc_million.sh [PATH_TO_TESSALUNE_DC] [COUNT]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
dc="${1:-$root/build/bin/tessalune-dc}"
count="${2:-1000000}"
python=/usr/bin/python3

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
numbers="$work/cc.txt"

# "99990000 5ZZ7" shapes, half of them valid, as the page writes them.
"$python" - "$numbers" "$count" <<'PY'
import random, sys
from stdnum.pt import cc
rng = random.Random(3)
letters = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'
with open(sys.argv[1], 'w') as out:
    for i in range(int(sys.argv[2])):
        civil = '%08d' % rng.randrange(10 ** 8)
        # The first check digit is the BI rule of the civil number.
        first = sum(int(d) * (9 - k) for k, d in enumerate(civil)) % 11
        first = 0 if first in (0, 1) else 11 - first
        part = civil + str(first) + rng.choice(letters) + rng.choice(letters)
        last = cc.calc_check_digit(part) if i % 2 == 0 else str(rng.randrange(10))
        out.write('%s %s\n' % (part[:8], part[8:] + last))
PY

now() { date +%s.%N; }

start=$(now)
"$dc" check cc <"$numbers" >"$work/dc.out" || [ $? -eq 1 ]
dc_seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')

start=$(now)
"$python" - "$numbers" >"$work/py.out" <<'PY'
import sys
from stdnum.pt import cc
with open(sys.argv[1]) as lines:
    valid = sum(1 for line in lines if cc.is_valid(line.rstrip('\n')))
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
    printf "CC numbers checked: %d (%d valid)\n", n, valid
    printf "tessalune-dc:       %7.3f s  %12.0f CC/s\n", dc, n / dc
    printf "python3-stdnum:     %7.3f s  %12.0f CC/s\n", py, n / py
    printf "throughput ratio:   %7.1fx\n", py / dc
}'

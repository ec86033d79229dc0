#!/usr/bin/env bash
# Checks one million generated CC document numbers with "tessalune-dc check cc" and with
# python3-stdnum (stdnum.pt.cc.is_valid, Debian's /usr/bin/python3) over the same file, and
# prints both throughputs and their ratio (the goal: at least 100x).
# Usage: bench/checkdigit/cc_million.sh [PATH_TO_TESSALUNE_DC] [COUNT]
#   REPEATS  runs of tessalune-dc timed together (default 10)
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

# Wall and processor time (user + system): on a machine shared with other work the second is
# the fairer comparison, so both are printed.
# tessalune-dc takes a few hundredths of a second, measured to a hundredth: it is timed over
# REPEATS runs in a row (default 10) and the figures are per run. Like the Python side, which
# only counts, the timed runs keep no verdicts (they go to /dev/null); one more run keeps them
# for the comparison below.
repeats="${REPEATS:-10}"
/usr/bin/time -f '%e %U %S' -o "$work/t.dc" sh -c \
    'i=0; while [ $i -lt "$2" ]; do "$0" check cc <"$1" >/dev/null || [ $? -eq 1 ] || exit 1; i=$((i + 1)); done' \
    "$dc" "$numbers" "$repeats"
"$dc" check cc <"$numbers" >"$work/dc.out" || [ $? -eq 1 ]
awk -v n="$repeats" '{ print $1 / n, $2 / n, $3 / n }' "$work/t.dc" >"$work/t.dc.per-run"
mv "$work/t.dc.per-run" "$work/t.dc"
cat >"$work/check.py" <<'PY'
import sys
from stdnum.pt import cc
with open(sys.argv[1]) as lines:
    valid = sum(1 for line in lines if cc.is_valid(line.rstrip('\n')))
print(valid)
PY
/usr/bin/time -f '%e %U %S' -o "$work/t.py" "$python" "$work/check.py" "$numbers" >"$work/py.out"

dc_valid=$(grep -c $'\tválido$' "$work/dc.out" || true)
py_valid=$(cat "$work/py.out")
if [ "$dc_valid" != "$py_valid" ]; then
    echo "verdicts differ: tessalune-dc $dc_valid valid, stdnum $py_valid valid" >&2
    exit 1
fi

read -r dc_wall dc_user dc_sys <"$work/t.dc"
read -r py_wall py_user py_sys <"$work/t.py"
awk -v n="$count" -v valid="$dc_valid" -v dw="$dc_wall" -v du="$dc_user" -v ds="$dc_sys" \
    -v pw="$py_wall" -v pu="$py_user" -v ps="$py_sys" 'BEGIN {
    dc = du + ds
    pc = pu + ps
    printf "CC numbers checked: %d (%d valid)\n", n, valid
    printf "                     wall s    cpu s\n"
    printf "tessalune-dc:       %7.3f  %7.3f\n", dw, dc
    printf "python3-stdnum:     %7.2f  %7.2f\n", pw, pc
    printf "throughput ratio:   %7.1fx %7.1fx (goal: at least 100x)\n", pw / dw, pc / (dc > 0 ? dc : 0.01)
}'

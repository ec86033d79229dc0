#!/usr/bin/env bash
# One million mixed-country IBANs and one million NIFs through "tessalune-dc check", in the
# same run: prints both times, the cost per value and the IBAN/NIF time ratio (target: at
# most 3x). Each file is checked RUNS times and the fastest run counts, so a busy moment of
# the machine does not decide the figure.
# Usage: bench/checkdigit/iban_million.sh [PATH_TO_TESSALUNE_DC] [COUNT] [RUNS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
dc="${1:-$root/build/bin/tessalune-dc}"
count="${2:-1000000}"
runs="${3:-3}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# IBANs in the national formats of twenty countries (n digit, a letter, c letter or digit),
# half of them valid; a third written in groups of four as people print them. NIFs: nine
# digits, a third of them valid.
python3 - "$work/ibans.txt" "$work/nifs.txt" "$count" <<'PY'
import random, string, sys
rng = random.Random(7)
formats = {'AD': '8n12c', 'AT': '16n', 'BE': '12n', 'BR': '23n1a1c', 'CH': '5n12c',
           'DE': '18n', 'DK': '14n', 'ES': '20n', 'FI': '14n', 'FR': '10n11c2n',
           'GB': '4a14n', 'IE': '4a14n', 'IT': '1a10n12c', 'LU': '3n13c', 'MT': '4a5n18c',
           'NL': '4a10n', 'NO': '11n', 'PL': '24n', 'PT': '21n', 'TR': '5n1n16c'}
pools = {'n': string.digits, 'a': string.ascii_uppercase,
         'c': string.digits * 3 + string.ascii_uppercase}
def bban(form):
    out, number = [], ''
    for ch in form:
        if ch.isdigit():
            number += ch
        else:
            out += [rng.choice(pools[ch]) for _ in range(int(number))]
            number = ''
    return ''.join(out)
countries = sorted(formats)
def value(text):
    return int(''.join(str(int(c, 36)) for c in text))
with open(sys.argv[1], 'w') as out:
    for i in range(int(sys.argv[3])):
        country = rng.choice(countries)
        body = bban(formats[country])
        while body.startswith('IBAN'):  # would be read as the word IBAN written out
            body = bban(formats[country])
        check = 98 - value(body + country + '00') % 97
        if i % 2:
            check = (check + 1 + rng.randrange(96)) % 97  # any other remainder
        iban = '%s%02d%s' % (country, check, body)
        if i % 3 == 0:
            iban = ' '.join(iban[k:k + 4] for k in range(0, len(iban), 4))
        out.write(iban + '\n')
def nif_digit(stem):
    r = sum(int(d) * (9 - k) for k, d in enumerate(stem)) % 11
    return '0' if r < 2 else str(11 - r)
with open(sys.argv[2], 'w') as out:
    for i in range(int(sys.argv[3])):
        n = '%09d' % rng.randrange(100000000, 1000000000)
        if i % 3 == 0:
            n = n[:8] + nif_digit(n[:8])
        out.write(n + '\n')
PY

# Fastest of $runs checks of one file: "wall-seconds cpu-seconds". The ratio is taken on
# the processor time (user + system) of tessalune-dc, which other work on a shared machine
# does not inflate the way it inflates the wall-clock time.
fastest() {
    local type="$1" file="$2" best_wall="" best_cpu="" times
    for _ in $(seq "$runs"); do
        times=$( { TIMEFORMAT='%R %U %S'; time "$dc" check "$type" <"$file" >"$work/$type.out" \
                   || [ $? -eq 1 ]; } 2>&1 )
        read -r wall user system <<<"$times"
        best_wall=$(awk -v a="$wall" -v b="$best_wall" 'BEGIN { print (b == "" || a < b) ? a : b }')
        best_cpu=$(awk -v a="$user" -v s="$system" -v b="$best_cpu" \
            'BEGIN { c = a + s; print (b == "" || c < b) ? c : b }')
    done
    echo "$best_wall $best_cpu"
}

read -r iban_wall iban_cpu <<<"$(fastest iban "$work/ibans.txt")"
read -r nif_wall nif_cpu <<<"$(fastest nif "$work/nifs.txt")"
iban_valid=$(grep -c $'\tválido$' "$work/iban.out" || true)
if [ "$iban_valid" != "$((count / 2 + count % 2))" ]; then
    echo "expected $((count / 2 + count % 2)) valid IBANs, tessalune-dc found $iban_valid" >&2
    exit 1
fi

awk -v n="$count" -v iw="$iban_wall" -v ic="$iban_cpu" -v nw="$nif_wall" -v nc="$nif_cpu" 'BEGIN {
    printf "values per type:  %d (fastest of the runs)\n", n
    printf "                  wall       cpu     cpu/value\n"
    printf "IBAN:             %6.3f s  %6.3f s  %5.0f ns\n", iw, ic, ic * 1e9 / n
    printf "NIF:              %6.3f s  %6.3f s  %5.0f ns\n", nw, nc, nc * 1e9 / n
    printf "IBAN/NIF ratio:   %6.2fx   %6.2fx   (target <= 3x)\n", iw / nw, ic / nc
}'

"""Answers check-digit questions with python3-stdnum, one input line -> one output line.

Usage: stdnum_oracle.py KIND FILE, KIND being nif, cc, mod97 or iban. Used by the
differential test of the check-digit engine.
"""
import sys

from stdnum import iban
from stdnum.iso7064 import mod_97_10
from stdnum.pt import cc, nif


def nif_line(number):
    # is_valid rejects a leading 0; calc_check_digit gives the bare rule.
    return '%d %s' % (nif.is_valid(number), nif.calc_check_digit(number[:8]))


def cc_line(number):
    # Only the last check digit is examined here.
    return '%d' % cc.is_valid(number)


def mod97_line(text):
    # Our remainder first upper-cases, deletes the word "IBAN" at the very start or right
    # after the first four characters, and moves four characters to the end; mod_97_10
    # does none of that.
    text = text.upper()
    if text.startswith('IBAN'):
        text = text[4:]
    elif text[4:8] == 'IBAN':
        text = text[:4] + text[8:]
    rotated = text[4:] + text[:4]
    return '%d' % mod_97_10.checksum(rotated) if rotated else '0'


def iban_line(number):
    return '%d' % iban.is_valid(number, check_country=False)


def main():
    kind, path = sys.argv[1], sys.argv[2]
    answer = {'nif': nif_line, 'cc': cc_line, 'mod97': mod97_line, 'iban': iban_line}[kind]
    with open(path, encoding='ascii') as lines:
        out = [answer(line.rstrip('\n')) for line in lines]
    sys.stdout.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()

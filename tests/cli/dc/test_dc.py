"""Drives the real tessalune-dc executable: arguments, standard input, output lines and
exit statuses.

Usage: test_dc.py PATH_TO_TESSALUNE_DC [unittest arguments...]
"""
import random
import subprocess
import sys
import unittest

DC = None  # set from the command line


def run(*args, stdin=b''):
    done = subprocess.run([DC, *args], input=stdin, capture_output=True, timeout=120)
    return done.returncode, done.stdout.decode('utf-8'), done.stderr.decode('utf-8')


class Calc(unittest.TestCase):
    def test_check_digits(self):
        table = [
            ('bi', '12345678', '9'), ('bi', '123456', '0'), ('bi', '1234567', '9'),
            ('bi', '10000007', '0'), ('bi', '50000000', '0'), ('bi', '11111111', '0'),
            ('bi', '1', '9'),
            ('nif', '12345678', '9'), ('nif', '12345671', '1'), ('nif', '50000000', '0'),
            ('nif', '11111111', '0'), ('nif', '01234567', '9'),
            ('niss', '1234567890', '2'), ('niss', '0000000000', '9'),
            ('niss', '1000000000', '0'), ('niss', '9999999999', '8'),
            ('nuipc', '123456/23', '2'), ('nuipc', '1/00', '9'), ('nuipc', '123456/50', '0'),
            ('nuipc', '5/10', '3'), ('nuipc', '000005/10', '3'),
        ]
        for kind, number, digit in table:
            with self.subTest(kind=kind, number=number):
                self.assertEqual(run('calc', kind, number), (0, digit + '\n', ''))

    def test_malformed_numbers(self):
        table = [
            ('bi', '123456789'), ('bi', '1234 678'), ('bi', '12a'), ('bi', ''),
            ('nif', '1234567'), ('nif', '123456789'), ('niss', '123456789'),
            ('niss', '12345678901'), ('nuipc', '123456/51'), ('nuipc', '1/99'),
            ('nuipc', '1234567/23'), ('nuipc', '123456-23'), ('nuipc', '123456/2'),
            ('nuipc', '/23'), ('nif', '１２３４５６７８'),
        ]
        for kind, number in table:
            with self.subTest(kind=kind, number=number):
                status, out, err = run('calc', kind, number)
                self.assertEqual((status, out), (2, ''))
                self.assertTrue(err.startswith('tessalune-dc: erro: '), err)


class Usage(unittest.TestCase):
    def test_usage_errors(self):
        table = [
            (), ('validate', 'nif'), ('calc', 'cpf', '1'), ('calc', 'cc', '99990000'),
            ('calc', 'iban', 'ES91'), ('calc', 'bi'), ('calc', 'bi', '1', '2'), ('check',),
            ('check', 'passport', '1'),
        ]
        for args in table:
            with self.subTest(args=args):
                status, out, err = run(*args)
                self.assertEqual((status, out), (2, ''))
                self.assertIn("Experimente 'tessalune-dc --help'.", err)

    def test_help_in_portuguese(self):
        for args in (('--help',), ('-h',), ('check', '--help'), ('calc', '-h')):
            with self.subTest(args=args):
                status, out, err = run(*args)
                self.assertEqual((status, err), (0, ''))
                self.assertIn('Utilização:', out)
                for word in ('calc TIPO NÚMERO', 'check TIPO', 'válido', 'inválido',
                             'entrada padrão', ' bi ', ' cc ', ' iban ', ' nif ', ' niss ',
                             ' nuipc '):
                    self.assertIn(word, out)


VERDICTS = [
    # BI: number and check digit together or separated by blanks.
    ('bi', '123456789', 'válido'), ('bi', '12345678 9', 'válido'),
    ('bi', '12345678 8', 'inválido'), ('bi', '100000070', 'válido'),
    ('bi', '10000007   0', 'válido'), ('bi', '1234560', 'válido'), ('bi', '19', 'válido'),
    ('bi', '1234567890', 'erro: esperado o número (1 a 8 dígitos) e o dígito de controlo'),
    ('bi', '12345678 10', 'erro: esperado o número (1 a 8 dígitos) e o dígito de controlo'),
    ('bi', '9', 'erro: esperado o número (1 a 8 dígitos) e o dígito de controlo'),
    # CC: blanks optional, letters in any case; either wrong digit makes it invalid.
    ('cc', '99990000 5ZZ7', 'válido'), ('cc', '04521224 4ZZ7', 'válido'),
    ('cc', '13326289 8ZZ3', 'válido'), ('cc', '12945666 7ZW2', 'válido'),
    ('cc', '999900005ZZ7', 'válido'), ('cc', '99990000 5 ZZ 7', 'válido'),
    ('cc', '99990000 5zz7', 'válido'), ('cc', '99990000 4ZZ7', 'inválido'),
    ('cc', '99990000 5ZZ8', 'inválido'),
    ('cc', '99990000 55Z7', 'erro: formato esperado: 99999999 9XX9'),
    ('cc', '9999000 5ZZ7', 'erro: formato esperado: 99999999 9XX9'),
    # IBAN: any country, blanks optional, the word IBAN ignored, no format test.
    ('iban', 'ES91 21000418450200051332', 'válido'),
    ('iban', 'BR08 11703662000190000001001C1', 'válido'),
    ('iban', 'DE89 370400440532013000', 'válido'),
    ('iban', 'FR14 20041010050500013M02606', 'válido'),
    ('iban', 'ES9121000418450200051332', 'válido'),
    ('iban', 'ES91 2100 0418 4502 0005 1332', 'válido'),
    ('iban', 'es91 2100 0418 4502 0005 1332', 'válido'),
    ('iban', 'ES91 IBAN 2100 0418 4502 0005 1332', 'válido'),
    ('iban', 'ES92 21000418450200051332', 'inválido'),
    ('iban', 'ES91 2100-0418-4502-0005-1332', 'inválido'),
    ('iban', 'ES', 'inválido'),
    # NIF: nine digits, a leading 0 kept.
    ('nif', '123456789', 'válido'), ('nif', '123456711', 'válido'),
    ('nif', '123456710', 'inválido'), ('nif', '123456780', 'inválido'),
    ('nif', '012345679', 'válido'), ('nif', '500000000', 'válido'),
    ('nif', '12345678', 'erro: o NIF tem 9 dígitos'),
    ('nif', '1234 56789', 'erro: o NIF tem 9 dígitos'),
    # NISS: eleven digits.
    ('niss', '12345678902', 'válido'), ('niss', '12345678903', 'inválido'),
    ('niss', '00000000009', 'válido'), ('niss', '99999999998', 'válido'),
    ('niss', '1234567890', 'erro: o NISS tem 11 dígitos'),
    # NUIPC: number/year.digit, years 00 to 50.
    ('nuipc', '123456/23.2', 'válido'), ('nuipc', '123456/23.3', 'inválido'),
    ('nuipc', '1/00.9', 'válido'), ('nuipc', '123456/50.0', 'válido'),
    ('nuipc', '5/10.3', 'válido'),
    ('nuipc', '123456/51.0', 'erro: só são tratados os anos 2000 a 2050'),
    ('nuipc', '123456/23', 'erro: formato esperado: 123456/23.2'),
    ('nuipc', '1234567/23.2', 'erro: formato esperado: 123456/23.2'),
    ('nuipc', '123456/23.21', 'erro: formato esperado: 123456/23.2'),
]


class CheckArguments(unittest.TestCase):
    def test_verdicts(self):
        for kind, value, verdict in VERDICTS:
            with self.subTest(kind=kind, value=value):
                status, out, err = run('check', kind, value)
                self.assertEqual(out, '%s\t%s\n' % (value, verdict))
                expected = {'válido': 0, 'inválido': 1}.get(verdict, 2)
                self.assertEqual((status, err), (expected, ''))

    def test_worst_verdict_sets_the_exit_status(self):
        table = [
            (['123456789', '123456711'], 0),
            (['123456789', '123456780'], 1),
            (['123456780', '12', '123456789'], 2),
        ]
        for values, status in table:
            with self.subTest(values=values):
                got, out, _ = run('check', 'nif', *values)
                self.assertEqual(got, status)
                self.assertEqual(len(out.splitlines()), len(values))

    def test_value_echoed_as_given(self):
        status, out, _ = run('check', 'nif', '  123456789\t')
        self.assertEqual((status, out), (0, '  123456789\t\tválido\n'))


class CheckStandardInput(unittest.TestCase):
    def test_lines(self):
        table = [
            (b'', '', 0),
            (b'123456789\n', '123456789\tválido\n', 0),
            (b'123456789', '123456789\tválido\n', 0),  # no final newline
            (b'123456789\r\n123456780\r\n', '123456789\tválido\n123456780\tinválido\n', 1),
            (b'123456789\n\n123456711\n',
             '123456789\tválido\n\terro: valor vazio\n123456711\tválido\n', 2),
        ]
        for stdin, out, status in table:
            with self.subTest(stdin=stdin):
                self.assertEqual(run('check', 'nif', stdin=stdin), (status, out, ''))

    def test_bytes_of_other_encodings_are_echoed_and_refused(self):
        done = subprocess.run([DC, 'check', 'nif'], input=b'12345678\xff\n\xc3\xa9\n',
                              capture_output=True, timeout=60)
        self.assertEqual(done.returncode, 2)
        self.assertEqual(done.stdout, b'12345678\xff\terro: o NIF tem 9 d\xc3\xadgitos\n'
                                      b'\xc3\xa9\terro: o NIF tem 9 d\xc3\xadgitos\n')

    def test_every_type_reads_standard_input(self):
        for kind in ('bi', 'cc', 'iban', 'nif', 'niss', 'nuipc'):
            rows = [(v, verdict) for k, v, verdict in VERDICTS if k == kind]
            stdin = ''.join(v + '\n' for v, _ in rows).encode('utf-8')
            with self.subTest(kind=kind):
                _, out, _ = run('check', kind, stdin=stdin)
                self.assertEqual(out, ''.join('%s\t%s\n' % row for row in rows))

    def test_many_lines_agree_with_stdnum(self):
        # Several read blocks' worth of lines, long enough that some cross a block end.
        from stdnum.pt import nif
        rng = random.Random(2026)
        values = ['%09d' % rng.randrange(100000000, 1000000000) for _ in range(60000)]
        for i in range(0, len(values), 3):  # make a third of them valid
            stem = values[i][:8]
            values[i] = stem + nif.calc_check_digit(stem)
        values[1000] = ' ' * 3000000 + values[1000]  # one line longer than a read block
        stdin = ''.join(v + '\n' for v in values).encode('ascii')
        status, out, _ = run('check', 'nif', stdin=stdin)
        self.assertEqual(status, 1)
        lines = out.split('\n')
        self.assertEqual(lines.pop(), '')
        self.assertEqual(len(lines), len(values))
        for value, line in zip(values, lines):
            expected = 'válido' if nif.is_valid(value.strip()) else 'inválido'
            self.assertEqual(line, '%s\t%s' % (value, expected))


if __name__ == '__main__':
    DC = sys.argv[1]
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]])

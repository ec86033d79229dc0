"""Drives "tessalune-dc check-file" on real files: CSV and text files in every separator and
encoding, XLSX workbooks made by openpyxl and ODS spreadsheets made by odfpy at test time,
hostile files; the annotated copies are read back with the same tools.

Usage: test_check_file.py PATH_TO_TESSALUNE_DC [unittest arguments...]
"""
import csv
import io
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile
import zlib

DC = None  # set from the command line

GOOD_NIF, BAD_NIF = '123456789', '123456780'
GOOD_IBAN, BAD_IBAN = 'PT50 0002 0123 1234 5678 9015 4', 'ES92 2100 0418 4502 0005 1332'

# Header and rows of the list every format carries: names with accents and separators,
# one valid row, one with both numbers wrong, one with a malformed NIF and an empty IBAN.
HEADER = ['Nome', 'NIF', 'IBAN']
ROWS = [
    ['Ana Conceição', GOOD_NIF, GOOD_IBAN],
    ['Rui, "o filho"; e\nsócio', BAD_NIF, BAD_IBAN],
    ['Zé|Tó\tLda', '12345678', ''],
    ['Inês', '012345679', 'pt50000201231234567890154'],
]
# Lines of a CSV file count the line break inside the second row's name; rows of a sheet
# do not.
PROBLEMS = [
    '3\tNIF\t123456780\tinválido: dígito de controlo errado: esperado 9',
    '3\tIBAN\t%s\tinválido: dígitos de controlo errados: esperados 91' % BAD_IBAN,
    '5\tNIF\t12345678\tformato inválido: comprimento errado (8 caracteres): o NIF tem 9 dígitos',
]
SHEET_PROBLEMS = PROBLEMS[:2] + ['4' + PROBLEMS[2][1:]]
VERDICTS = [
    ['válido', 'válido'], ['inválido', 'inválido'], ['formato inválido', ''], ['válido', 'válido'],
]


def run(*args):
    done = subprocess.run([DC, 'check-file', *args], capture_output=True, timeout=120)
    return done.returncode, done.stdout.decode('utf-8'), done.stderr.decode('utf-8')


def annotated(rows_read):
    """The rows of the copy as the tests expect them: verdict after NIF and after IBAN."""
    expected = [['Nome', 'NIF', 'NIF (verificação)', 'IBAN', 'IBAN (verificação)']]
    for row, (nif, iban) in zip(ROWS, VERDICTS):
        expected.append([row[0], row[1], nif, row[2], iban])
    return expected


class Folder(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name

    def tearDown(self):
        self._dir.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), 'wb') as f:
            f.write(data)
        return self.path(name)


def csv_bytes(separator, encoding, line_end='\r\n'):
    out = io.StringIO(newline='')
    writer = csv.writer(out, delimiter=separator, lineterminator=line_end)
    writer.writerow(HEADER)
    writer.writerows(ROWS)
    return out.getvalue().encode(encoding)


def read_csv(path, separator, encoding):
    with open(path, encoding=encoding, newline='') as f:
        return list(csv.reader(f, delimiter=separator))


class CsvFiles(Folder):
    CASES = [(sep, enc) for sep in (',', ';', '\t', '|') for enc in ('utf-8', 'utf-8-sig', 'cp1252')]

    def test_problems_printed_per_separator_and_encoding(self):
        for separator, encoding in self.CASES:
            with self.subTest(separator=separator, encoding=encoding):
                path = self.write('lista.csv', csv_bytes(separator, encoding))
                status, out, err = run(path)
                self.assertEqual((status, out.splitlines()), (1, PROBLEMS))
                self.assertIn('NIF (NIF): 2 válidos, 1 inválido, 1 com formato inválido.', err)
                self.assertIn('Total: 7 valores verificados, 3 com problemas.', err)

    def test_annotated_copy_keeps_separator_encoding_and_line_ends(self):
        for separator, encoding in self.CASES:
            with self.subTest(separator=separator, encoding=encoding):
                source = csv_bytes(separator, encoding)
                path = self.write('lista.txt', source)
                out = self.path('copia.csv')
                status, stdout, _ = run(path, '--out', out)
                self.assertEqual((status, stdout), (1, ''))
                self.assertEqual(read_csv(out, separator, encoding), annotated(ROWS))
                with open(out, 'rb') as f:
                    copy = f.read()
                self.assertEqual(copy.startswith(b'\xef\xbb\xbf'), encoding == 'utf-8-sig')
                self.assertEqual(copy.count(b'\r\n'), source.count(b'\r\n') + 0)
                with open(path, 'rb') as f:
                    self.assertEqual(f.read(), source)  # the list itself is never written

    def test_columns_and_types_chosen(self):
        path = self.write('lista.csv', csv_bytes(';', 'utf-8'))
        table = [
            (['--column', 'IBAN'], 1, PROBLEMS[1:2]),
            (['--column', '2'], 1, [PROBLEMS[0], PROBLEMS[2]]),
            (['--column', 'nif', '--column', '3'], 1, PROBLEMS),
            (['--type', 'iban'], 1, PROBLEMS[1:2]),
            (['--column=NIF', '--type=bi'], 1,
             ['3\tNIF\t123456780\tinválido: dígito de controlo errado: esperado 9']),
        ]
        for args, status, lines in table:
            with self.subTest(args=args):
                got, out, _ = run(path, *args)
                self.assertEqual((got, out.splitlines()[:len(lines)]), (status, lines))

    def test_all_valid_exits_zero_without_header_and_with_lf(self):
        path = self.write('nifs.txt', b'123456789\n123456711\n500000000\n')
        self.assertEqual(run(path), (0, '', 'coluna 1 (NIF): 3 válidos, 0 inválidos, '
                                             '0 com formato inválido.\n'
                                             'Total: 3 valores verificados, 0 com problemas.\n'))
        out = self.path('copia.csv')
        self.assertEqual(run(path, '--out', out)[0], 0)
        with open(out, 'rb') as f:
            self.assertEqual(f.read(), b'123456789;v\xc3\xa1lido\n123456711;v\xc3\xa1lido\n'
                                       b'500000000;v\xc3\xa1lido\n')


def make_xlsx(path, second_sheet_rows=None):
    import openpyxl
    workbook = openpyxl.Workbook()
    sheet = workbook.active
    sheet.title = 'Fornecedores'
    sheet.append(HEADER)
    for name, nif, iban in ROWS:
        # NIFs as numbers, as spreadsheets keep them; the leading zero one as text.
        sheet.append([name, int(nif) if not nif.startswith('0') else nif, iban or None])
    if second_sheet_rows:
        other = workbook.create_sheet('Pessoal')
        for row in second_sheet_rows:
            other.append(row)
    workbook.save(path)


def make_ods(path):
    from odf.opendocument import OpenDocumentSpreadsheet
    from odf.table import Table, TableRow, TableCell
    from odf.text import P
    document = OpenDocumentSpreadsheet()
    for title in ('Capa', 'Fornecedores'):
        table = Table(name=title)
        rows = [HEADER] + ROWS if title == 'Fornecedores' else [['Lista de fornecedores']]
        for row in rows:
            table_row = TableRow()
            for value in row:
                if value.isdigit() and not value.startswith('0'):
                    cell = TableCell(valuetype='float', value=value)
                else:
                    cell = TableCell(valuetype='string')
                for i, line in enumerate(value.split('\n')):
                    cell.addElement(P(text=line))
                table_row.addElement(cell)
            # The empty run ODS writers put at the end of every row and sheet.
            table_row.addElement(TableCell(numbercolumnsrepeated=16000))
            table.addElement(table_row)
        table.addElement(TableRow(numberrowsrepeated=1048000))
        document.spreadsheet.addElement(table)
    document.save(path)


def read_xlsx(path):
    import openpyxl
    sheet = openpyxl.load_workbook(path).active
    return [[value if value is not None else '' for value in row]
            for row in sheet.iter_rows(values_only=True)]


class Workbooks(Folder):
    def test_xlsx_sheets_and_annotated_copies(self):
        path = self.path('lista.xlsx')
        make_xlsx(path, [['NISS'], ['12345678902'], ['12345678903']])
        self.assertEqual(run(path)[:2], (1, '\n'.join(SHEET_PROBLEMS) + '\n'))
        status, out, _ = run(path, '--sheet', 'Pessoal')
        self.assertEqual((status, out),
                         (1, '3\tNISS\t12345678903\tinválido: dígito de controlo errado: esperado 2\n'))
        copy = self.path('copia.xlsx')
        self.assertEqual(run(path, '--out', copy)[0], 1)
        self.assertEqual(read_xlsx(copy), annotated(ROWS))
        copy_csv = self.path('copia.csv')
        self.assertEqual(run(path, '--out', copy_csv)[0], 1)
        self.assertEqual(read_csv(copy_csv, ';', 'utf-8-sig'), annotated(ROWS))

    def test_xlsx_parts_as_other_programs_write_them(self):
        """Prefixed elements, rich and phonetic runs, inline and CDATA text, references, a
        number in exponent form, cells without a reference, a part in UTF-16: read as written."""
        ns = 'xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
        strings = ('<?xml version="1.0" encoding="UTF-8"?>\r\n<x:sst %s count="3">'
                   '<x:si><x:t>NIF</x:t></x:si>'
                   '<x:si><x:r><x:t xml:space="preserve">Ana </x:t></x:r><x:r><x:rPr><x:b/></x:rPr>'
                   '<x:t>Concei&#231;&#xE3;o &amp; filhos</x:t></x:r><x:rPh sb="0" eb="1"><x:t>ana</x:t>'
                   '</x:rPh></x:si>'
                   '<x:si><x:t><![CDATA[Rui <sócio>]]></x:t></x:si></x:sst>' % ns)
        sheet = ('<?xml version="1.0" encoding="UTF-16"?><x:worksheet %s><!-- gerado --><x:sheetData>'
                 '<x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:t>Nome</x:t></x:is></x:c>'
                 '<x:c r="B1" t="s"><x:v>0</x:v></x:c></x:row>'
                 '<x:row r="2"><x:c t="s"><x:v>1</x:v></x:c><x:c><x:v>1.23456789E8</x:v></x:c></x:row>'
                 '<x:row><x:c r="A3" t="s"><x:v>2</x:v></x:c><x:c r="B3" t="str"><x:f>A1</x:f>'
                 '<x:v>123456780</x:v></x:c></x:row>'
                 '</x:sheetData></x:worksheet>' % ns)
        path = self.write('outro.xlsx', zip_bytes([
            ('xl/workbook.xml', '<x:workbook %s xmlns:r="urn:r"><x:sheets><x:sheet name="Folha &amp; 1" '
                                'sheetId="1" r:id="rId7"/></x:sheets></x:workbook>' % ns),
            ('xl/_rels/workbook.xml.rels', '<Relationships xmlns="urn:rel"><Relationship Id="rId7" '
                                           'Target="/xl/worksheets/folha.xml"/></Relationships>'),
            ('xl/sharedStrings.xml', strings.encode('utf-8')),
            ('xl/worksheets/folha.xml', sheet.encode('utf-16'))]))
        status, out, err = run(path)
        self.assertEqual((status, out), (1, '3\tNIF\t123456780\tinválido: dígito de controlo '
                                            'errado: esperado 9\n'), err)
        copy = self.path('copia.csv')
        self.assertEqual(run(path, '--out', copy)[0], 1)
        self.assertEqual(read_csv(copy, ';', 'utf-8-sig'), [
            ['Nome', 'NIF', 'NIF (verificação)'],
            ['Ana Conceição & filhos', '123456789', 'válido'],
            ['Rui <sócio>', '123456780', 'inválido']])

    def test_damaged_sheet_xml_refused(self):
        for name, sheet in [('cut', b'<worksheet><sheetData><row r="1"><c r="A1"><v>1'),
                            ('crossed', b'<worksheet><sheetData><row></sheetData></row></worksheet>'),
                            ('entity', b'<!DOCTYPE w [<!ENTITY a "123456789">]><worksheet><sheetData>'
                                       b'<row><c t="str"><v>&a;</v></c></row></sheetData></worksheet>')]:
            with self.subTest(case=name):
                path = self.write(name + '.xlsx', zip_bytes([
                    ('xl/workbook.xml', b'<workbook><sheets><sheet name="A" r:id="rId1" '
                                        b'xmlns:r="urn:r"/></sheets></workbook>'),
                    ('xl/_rels/workbook.xml.rels', b'<Relationships><Relationship Id="rId1" '
                                                   b'Target="worksheets/sheet1.xml"/></Relationships>'),
                    ('xl/worksheets/sheet1.xml', sheet)]))
                status, out, err = run(path)
                self.assertEqual((status, out), (2, ''))
                self.assertTrue(err.startswith('tessalune-dc: O livro está danificado: a folha não é '
                                               'XML válido ('), err)

    def test_ods_second_sheet_with_repeated_empty_cells(self):
        path = self.path('lista.ods')
        make_ods(path)
        status, out, err = run(path, '--sheet', 'Fornecedores')
        self.assertEqual((status, out.splitlines()), (1, SHEET_PROBLEMS), err)
        copy = self.path('copia.xlsx')
        self.assertEqual(run(path, '--sheet', 'Fornecedores', '--out', copy)[0], 1)
        self.assertEqual(read_xlsx(copy), annotated(ROWS))


def zip_bytes(entries):
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as archive:
        for name, data in entries:
            archive.writestr(name, data)
    return out.getvalue()


def with_declared(archive, name, crc=None, size=None):
    """The archive with the checksum or expanded size of one entry changed in both its local
    header and the central directory, so the two still agree."""
    data = bytearray(archive)
    encoded = name.encode()
    for signature, crc_at, size_at, name_at in ((b'PK\x03\x04', 14, 22, 30),
                                                (b'PK\x01\x02', 16, 24, 46)):
        at = data.find(signature)
        while at >= 0:
            length = struct.unpack_from('<H', data, at + 28 if name_at == 46 else at + 26)[0]
            if data[at + name_at:at + name_at + length] == encoded:
                if crc is not None:
                    struct.pack_into('<I', data, at + crc_at, crc)
                if size is not None:
                    struct.pack_into('<I', data, at + size_at, size)
            at = data.find(signature, at + 4)
    return bytes(data)


class HostileFiles(Folder):
    """Each bad input gets one clear Portuguese message, exit status 2, nothing on standard
    output and no file written, not even a temporary one."""

    def cases(self):
        good = self.path('good.xlsx')
        make_xlsx(good)
        with open(good, 'rb') as f:
            workbook = f.read()
        huge = self.path('enorme.csv')
        with open(huge, 'wb') as f:
            f.write(b'NIF\n123456789\n')
            f.truncate(2 * 1024 ** 3)  # sparse: two gigabytes without writing them
        bomb_sheet = b'<worksheet><sheetData>' + b' ' * (200 * 1024 ** 2) + b'</sheetData></worksheet>'
        parts = [('xl/workbook.xml', b'<workbook><sheets><sheet name="A" r:id="rId1" '
                                     b'xmlns:r="urn:r"/></sheets></workbook>'),
                 ('xl/_rels/workbook.xml.rels', b'<Relationships><Relationship Id="rId1" '
                                                b'Target="worksheets/sheet1.xml"/></Relationships>'),
                 ('xl/worksheets/sheet1.xml', b'<worksheet><sheetData>' + b''.join(
                     b'<row r="%d"><c r="A%d" t="inlineStr"><is><t>123456789</t></is></c></row>'
                     % (row, row) for row in range(1, 2001)) + b'</sheetData></worksheet>')]
        sheet = 'xl/worksheets/sheet1.xml'
        sheet_size = len(parts[2][1])
        # As made, the workbook reads: only the changes below spoil it.
        self.assertEqual(run(self.write('partes.xlsx', zip_bytes(parts)))[0], 0)
        os.remove(self.path('partes.xlsx'))
        return [
            ('empty', self.write('vazio.csv', b''), [], 'O ficheiro está vazio.'),
            ('only blank lines', self.write('brancos.csv', b'\r\n\r\n'), [],
             'O ficheiro não tem nenhuma linha com dados.'),
            ('binary', self.write('programa.csv', b'\x7fELF\x02\x01\x01\x00' + bytes(range(256))), [],
             'O ficheiro não é de texto (CSV) nem um livro XLSX ou ODS.'),
            ('mixed encodings', self.write('misto.csv', 'Nome;NIF\nJosé;123456789\n'.encode('utf-8') +
                                           'João;123456789\n'.encode('cp1252')), [],
             'O ficheiro mistura codificações (UTF-8 e outra, na linha 3).'),
            ('open quote', self.write('aspas.csv', b'NIF\n"123456789\n'), [],
             'Há umas aspas por fechar no campo que começa na linha 2.'),
            ('huge', huge, [], 'O ficheiro é grande demais (2,0 GB); o máximo é 1,0 GB.'),
            ('damaged workbook', self.write('danificado.xlsx', workbook[:len(workbook) // 2]), [],
             'O livro está danificado'),
            ('encrypted workbook', self.write('cifrado.xlsx', b'\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1' +
                                              bytes(500) + 'EncryptionInfo'.encode('utf-16-le') +
                                              bytes(500)), [],
             'O livro está cifrado com uma palavra-passe'),
            ('zip bomb', self.write('bomba.xlsx', zip_bytes([
                ('xl/workbook.xml', b'<workbook><sheets><sheet name="A" r:id="rId1" '
                                    b'xmlns:r="urn:r"/></sheets></workbook>'),
                ('xl/_rels/workbook.xml.rels', b'<Relationships><Relationship Id="rId1" '
                                               b'Target="worksheets/sheet1.xml"/></Relationships>'),
                ('xl/worksheets/sheet1.xml', bomb_sheet)])), [],
             'O livro expande-se para muito mais do que o seu tamanho'),
            # A part that inflates whole but not to what the archive says it holds.
            ('wrong checksum', self.write('soma.xlsx', with_declared(
                zip_bytes(parts), sheet, crc=zlib.crc32(parts[2][1]) ^ 1)), [],
             'O livro está danificado'),
            ('expands beyond its declared size', self.write('tamanho.xlsx', with_declared(
                zip_bytes(parts), sheet, size=sheet_size // 2)), [], 'O livro está danificado'),
            ('expands short of its declared size', self.write('curto.xlsx', with_declared(
                zip_bytes(parts), sheet, size=sheet_size + 1)), [], 'O livro está danificado'),
            ('repeated cells bomb', self.write('repeticoes.ods', zip_bytes([
                ('mimetype', b'application/vnd.oasis.opendocument.spreadsheet'),
                ('content.xml', b'<office:document-content xmlns:office="urn:oasis:names:tc:'
                                b'opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:'
                                b'opendocument:xmlns:table:1.0"><office:body><office:spreadsheet>'
                                b'<table:table table:name="A"><table:table-row '
                                b'table:number-rows-repeated="1000000"><table:table-cell '
                                b'table:number-columns-repeated="16000" office:value-type="float" '
                                b'office:value="123456789"/></table:table-row></table:table>'
                                b'</office:spreadsheet></office:body></office:document-content>')])),
             [], 'A folha tem mais linhas ou colunas do que uma folha de cálculo pode ter.'),
            ('not a workbook', self.write('outro.xlsx', zip_bytes([('a.txt', b'x')])), [],
             'O ficheiro é um arquivo ZIP mas não um livro XLSX nem ODS.'),
            ('broken xml', self.write('xml.xlsx', zip_bytes([
                ('xl/workbook.xml', b'<workbook><sheets><sheet name="A"')])), [],
             'O livro está danificado: xl/workbook.xml não é XML válido'),
            ('missing sheet', good, ['--sheet', 'Clientes'],
             'O livro não tem a folha «Clientes» (tem: Fornecedores).'),
            ('missing column', good, ['--column', 'NISS'],
             'A folha «Fornecedores» não tem a coluna «NISS».'),
            ('column number beyond', good, ['--column', '7'],
             'A folha «Fornecedores» não tem a coluna 7 (tem 3).'),
            ('no identifiers', self.write('nomes.csv', b'Nome\nAna\nRui\n'), [],
             'Nenhuma coluna parece ter identificadores'),
            ('missing file', self.path('nao-existe.csv'), [], 'Não foi possível abrir o ficheiro'),
        ]

    def test_clear_message_and_nothing_else(self):
        for name, path, args, message in self.cases():
            for out in (None, 'copia.xlsx', 'copia.csv'):
                with self.subTest(case=name, out=out):
                    before = sorted(os.listdir(self.dir))
                    extra = ['--out', self.path(out)] if out else []
                    status, stdout, err = run(path, *args, *extra)
                    self.assertEqual((status, stdout), (2, ''))
                    self.assertTrue(err.startswith('tessalune-dc: ' + message), err)
                    self.assertEqual(err.count('\n'), 1, err)
                    self.assertEqual(sorted(os.listdir(self.dir)), before)


class Usage(Folder):
    def test_usage_errors(self):
        path = self.write('lista.csv', csv_bytes(';', 'utf-8'))
        table = [
            ((), 'check-file precisa de um FICHEIRO'),
            ((path, '--type', 'cpf'), "tipo desconhecido: 'cpf'"),
            ((path, '--column'), 'falta o valor de --column'),
            ((path, '--colour', 'x'), "opção desconhecida: '--colour'"),
            ((path, path), 'check-file lê um só FICHEIRO'),
        ]
        for args, message in table:
            with self.subTest(args=args):
                status, out, err = run(*args)
                self.assertEqual((status, out), (2, ''))
                self.assertEqual(err, 'tessalune-dc: %s\nExperimente \'tessalune-dc --help\'.\n'
                                 % message)

    def test_output_refused_before_reading(self):
        path = self.write('lista.csv', csv_bytes(';', 'utf-8'))
        os.symlink(path, self.path('ligacao.csv'))
        table = [
            (path, 'O ficheiro de saída não pode ser o ficheiro lido'),
            (self.path('ligacao.csv'), 'O ficheiro de saída não pode ser o ficheiro lido'),
            (self.path('copia.pdf'), 'O ficheiro de saída tem de terminar em .csv, .txt ou .xlsx'),
        ]
        for out, message in table:
            with self.subTest(out=out):
                status, _, err = run(path, '--out', out)
                self.assertEqual(status, 2)
                self.assertIn(message, err)
        with open(path, 'rb') as f:
            self.assertEqual(f.read(), csv_bytes(';', 'utf-8'))

    def test_help_documents_check_file(self):
        done = subprocess.run([DC, 'check-file', '--help'], capture_output=True, timeout=60)
        self.assertEqual(done.returncode, 0)
        text = done.stdout.decode('utf-8')
        for word in ('check-file FICHEIRO', '--sheet', '--column', '--type', '--out',
                     '(verificação)', 'formato inválido', 'Windows-1252', 'XLSX', 'ODS'):
            self.assertIn(word, text)


if __name__ == '__main__':
    DC = sys.argv.pop(1)
    unittest.main()

// Delimited text as spreadsheet programs and people write it, read into rows.
#include "lists/Csv.h"
#include "lists/ListError.h"
#include "lists/ListFile.h"
#include "lists/TextEncoding.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Copies every cell into nested string vectors row by row, keeping each row's own cell count, so
// rows of different widths compare exactly and a failing EXPECT_EQ prints the cells themselves.
Rows RowsOf(const lists::Table& table) {
    Rows rows;
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        rows.emplace_back();
        for (std::size_t column = 0; column < table.CellCount(row); ++column)
            rows.back().emplace_back(table.Cell(row, column));
    }
    return rows;
}

// One input case: the raw bytes of a file, the separator the reader must detect, the cells it must
// produce, and the source line of each kept row.
struct CsvCase {
    const char* name;
    std::string bytes;
    char separator;
    Rows rows;
    // Lines count from 1 and include skipped blank lines, so a file whose second and fourth lines
    // are blank gives {1, 3, 5}.
    std::vector<std::uint32_t> lines;
};

// Lets gtest print a case by its name rather than dumping its bytes in failure messages.
void PrintTo(const CsvCase& c, std::ostream* out) {
    *out << c.name;
}

class CsvReading : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvReading, RowsCellsAndLines) {
    const CsvCase& c = GetParam();
    const lists::ListDocument document = lists::ReadListBytes(c.bytes);
    EXPECT_EQ(document.dialect.separator, c.separator);
    EXPECT_EQ(RowsOf(document.table), c.rows);
    // Line numbers are gathered into one vector so a single mismatch shows every row's line at
    // once.
    std::vector<std::uint32_t> lines;
    for (std::size_t row = 0; row < document.table.RowCount(); ++row)
        lines.push_back(document.table.SourceLine(row));
    EXPECT_EQ(lines, c.lines);
}

// Written back in its own dialect, a list reads the same.
TEST_P(CsvReading, WrittenBackReadsTheSame) {
    // Each row goes through AppendCsvRecord in the detected dialect, then back through ParseCsv
    // with only the separator. The quoting written must therefore be enough for separators, quotes
    // and line breaks inside cells to survive.
    const lists::ListDocument document = lists::ReadListBytes(GetParam().bytes);
    std::string text;
    for (const auto& row : RowsOf(document.table)) {
        std::vector<std::string_view> cells(row.begin(), row.end());
        lists::AppendCsvRecord(text, cells, document.dialect);
    }
    EXPECT_EQ(RowsOf(lists::ParseCsv(text, document.dialect.separator)), RowsOf(document.table));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CsvReading,
    ::testing::Values(CsvCase{"Semicolons",
                              "NIF;Nome\r\n123456789;Ana\r\n",
                              ';',
                              {{"NIF", "Nome"}, {"123456789", "Ana"}},
                              {1, 2}},
                      CsvCase{"CommasQuotedSeparator",
                              "Nome,NIF\n\"Silva, Ana\",123456789\n",
                              ',',
                              {{"Nome", "NIF"}, {"Silva, Ana", "123456789"}},
                              {1, 2}},
                      CsvCase{"TabsWithEmptyCells",
                              "a\tb\tc\n\t\t\n1\t\t3",
                              '\t',
                              {{"a", "b", "c"}, {"", "", ""}, {"1", "", "3"}},
                              {1, 2, 3}},
                      CsvCase{"PipesQuotedLineBreak",
                              "a|b\n\"linha\r\ndupla\"|\"diz \"\"olá\"\"\"\n|x\n",
                              '|',
                              {{"a", "b"}, {"linha\r\ndupla", "diz \"olá\""}, {"", "x"}},
                              {1, 2, 4}},
                      CsvCase{"BlankLinesSkippedButCounted",
                              "NIF\n\n123456789\n\r\n500000000",
                              ';',
                              {{"NIF"}, {"123456789"}, {"500000000"}},
                              {1, 3, 5}},
                      CsvCase{"Utf8WithBom",
                              "\xEF\xBB\xBFNome;NIF\nJos\xC3\xA9;1\n",
                              ';',
                              {{"Nome", "NIF"}, {"Jos\xC3\xA9", "1"}},
                              {1, 2}},
                      CsvCase{"Windows1252",
                              "Nome;NIF\nJo\xE3o \x80;1\n",
                              ';',
                              {{"Nome", "NIF"}, {"Jo\xC3\xA3o \xE2\x82\xAC", "1"}},
                              {1, 2}},
                      CsvCase{"MostLinesDecideTheSeparator",
                              "Nome, apelido;NIF\nAna;1\nRui;2\n",
                              ';',
                              {{"Nome, apelido", "NIF"}, {"Ana", "1"}, {"Rui", "2"}},
                              {1, 2, 3}}),
    [](const ::testing::TestParamInfo<CsvCase>& param) { return std::string(param.param.name); });

TEST(CsvEncodings, DetectedAndWrittenBack) {
    EXPECT_EQ(lists::DetectEncoding("abc"), lists::Encoding::utf8);
    EXPECT_EQ(lists::DetectEncoding("\xEF\xBB\xBF"
                                    "a"),
              lists::Encoding::utf8WithBom);
    // A lone E3 byte cannot start valid UTF-8 here, so the text is taken as Windows-1252.
    EXPECT_EQ(lists::DetectEncoding("Jo\xE3o"), lists::Encoding::windows1252);
    // An overlong form and a lone continuation byte are not UTF-8.
    EXPECT_EQ(lists::DetectEncoding("\xC0\xAF\x80"), lists::Encoding::windows1252);
    // Going back to Windows-1252, ã and € map to their single bytes. The three-byte CJK character
    // has no place in that code page and becomes '?'.
    EXPECT_EQ(
        lists::FromUtf8("Jo\xC3\xA3o \xE2\x82\xAC \xE4\xB8\xAD", lists::Encoding::windows1252),
        "Jo\xE3o \x80 ?");
    try {
        lists::DetectEncoding("a\nJos\xC3\xA9\nJo\xE3o\n");
        FAIL() << "mixed encodings accepted";
    } catch (const lists::ListError& error) {
        EXPECT_STREQ(error.what(), "O ficheiro mistura codificações (UTF-8 e outra, na linha 3). "
                                   "Guarde-o de novo numa só codificação, de preferência UTF-8.");
    }
}

// The writer skips quoting a whole table when one scan of its text finds no byte that needs it:
// the scan must see such a byte wherever it lies, at the edges of the blocks it reads too.
TEST(CsvQuoting, WholeTextScanFindsEveryByteThatNeedsQuotes) {
    // Two hundred bytes with no separator, quote or line break, so the scan must answer false.
    const std::string plain(200, '7');
    for (const char separator : {',', ';', '\t', '|'}) {
        SCOPED_TRACE(std::string("separator ") + separator);
        EXPECT_FALSE(lists::AnyNeedsQuotes(plain, separator));
        // Empty text needs no quotes for any separator.
        EXPECT_FALSE(lists::AnyNeedsQuotes({}, separator));
        for (const char special : {separator, '"', '\r', '\n'}) {
            // The first and last bytes, plus positions at and beside 16, 64 and 128, so a special
            // byte sitting on any block boundary the scan might use is tried.
            for (const std::size_t at : {0, 1, 15, 16, 63, 64, 65, 127, 128, 190, 199}) {
                std::string text = plain;
                text[at] = special;
                EXPECT_TRUE(lists::AnyNeedsQuotes(text, separator))
                    << "byte " << static_cast<int>(special) << " at " << at;
                // The substring starts at the special byte. This shifts its alignment and also
                // tries short tails: at 199 the text is one byte long.
                EXPECT_TRUE(lists::AnyNeedsQuotes(text.substr(at), separator));
            }
        }
        // Another list's separator and accented letters need no quotes here.
        std::string other = plain;
        // A semicolon in a comma list, or a comma otherwise, is plain text for this separator.
        other[64] = separator == ';' ? ',' : ';';
        // Two bytes are swapped for é in UTF-8, so bytes above 127 must not read as needing
        // quotes.
        other.replace(100, 2, "\xC3\xA9");
        EXPECT_FALSE(lists::AnyNeedsQuotes(other, separator));
    }
}

} // namespace

// Which identifier a column holds, and whether a list starts with a header.
#include "lists/Csv.h"
#include "lists/ListCheck.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Builds a one-column table from the cells, header first, with source lines numbered from 1.
lists::Table OneColumn(const std::vector<std::string>& cells) {
    lists::Table table;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        table.BeginRow(static_cast<std::uint32_t>(i + 1));
        table.AddCell(cells[i]);
    }
    return table;
}

// One column to classify: its cells, header first, and the expected Identifier name, or "" when no
// type should be found.
struct DetectionCase {
    const char* name;
    std::vector<std::string> cells; // header first
    std::string type;               // "" for none
};

void PrintTo(const DetectionCase& c, std::ostream* out) {
    *out << c.name;
}

class ColumnDetection : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(ColumnDetection, TypeFromValuesAndHeader) {
    const DetectionCase& c = GetParam();
    const lists::Table table = OneColumn(c.cells);
    // Every case starts with a header word, so FirstRowIsHeader must hold before detection looks
    // at rows from 1.
    ASSERT_TRUE(lists::FirstRowIsHeader(table));
    // Arguments are column 0, first data row 1, and the header text, which can sway the choice.
    const checkdigit::Identifier* type = lists::DetectColumnType(table, 0, 1, table.Cell(0, 0));
    EXPECT_EQ(type == nullptr ? std::string() : std::string(type->name), c.type);
}

// HeaderChoosesBi reuses the values of NineDigitsAreNif, yet the header turns the answer to "bi".
// A NIF header still gives "nif" when the values hold a wrong digit and a short number. Nine-digit
// phone numbers under "Telefone" give no type.
INSTANTIATE_TEST_SUITE_P(
    Table, ColumnDetection,
    ::testing::Values(
        DetectionCase{"NineDigitsAreNif", {"Número", "123456789", "500000000", "123456711"}, "nif"},
        DetectionCase{"HeaderChoosesBi", {"BI", "123456789", "500000000", "123456711"}, "bi"},
        DetectionCase{"NissElevenDigits", {"x", "12345678902", "00000000009"}, "niss"},
        DetectionCase{"IbanPasted",
                      {"Conta", "PT50 0002 0123 1234 5678 9015 4", "es91-2100-0418-4502-0005-1332"},
                      "iban"},
        DetectionCase{"CcWithBlanks", {"Doc.", "99990000 5ZZ7", "04521224 4zz7"}, "cc"},
        DetectionCase{"NuipcDotted", {"Processo", "123456/23.2", "1/00.9"}, "nuipc"},
        DetectionCase{"PhoneNumbersAreNothing",
                      {"Telefone", "912345670", "213456781", "961234562", "934567813"},
                      ""},
        DetectionCase{"HeaderNamedNifFullOfMistakes",
                      {"NIF do cliente", "123456780", "123456781", "12345678"},
                      "nif"},
        DetectionCase{"NamesAreNothing", {"Nome", "Ana", "Rui"}, ""}),
    [](const ::testing::TestParamInfo<DetectionCase>& param) {
        return std::string(param.param.name);
    });

// A first row that is a value is no header. Neither is a lone "NIF" row, which has nothing under
// it. "NIF" above a value is one.
TEST(Header, FirstRowOfValuesIsNoHeader) {
    EXPECT_FALSE(lists::FirstRowIsHeader(OneColumn({"123456789", "500000000"})));
    EXPECT_FALSE(lists::FirstRowIsHeader(OneColumn({"NIF"})));
    EXPECT_TRUE(lists::FirstRowIsHeader(OneColumn({"NIF", "500000000"})));
}

} // namespace

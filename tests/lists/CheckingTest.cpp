// Every value of the chosen columns checked, in blocks of rows shared between threads.
#include "checkdigit/Identifier.h"
#include "lists/ListCheck.h"

#include <gtest/gtest.h>

#include <array>
#include <stop_token>
#include <string>
#include <vector>

namespace {

using checkdigit::IdentifierOf;
using checkdigit::IdType;

// A header, then rows of a NIF and an IBAN that cycle through every verdict: valid, wrong
// digit, bad shape, empty, and written with blanks and lower case.
lists::Table MixedList(std::size_t rows) {
    constexpr std::array<const char*, 6> nifs{"123456789", "123456780",     "12345678",
                                              "",          " 123 456 789 ", "abc"};
    constexpr std::array<const char*, 5> ibans{"PT50000201231234567890154",
                                               "pt50 0002 0123 1234 5678 9015 4",
                                               "PT50000201231234567890155", "PT5", ""};
    lists::Table table;
    table.BeginRow(1);
    table.AddCell("NIF");
    table.AddCell("IBAN");
    for (std::size_t row = 1; row <= rows; ++row) {
        table.BeginRow(static_cast<std::uint32_t>(row + 1));
        table.AddCell(nifs[row % nifs.size()]);
        table.AddCell(ibans[row % ibans.size()]);
    }
    return table;
}

const std::vector<lists::ColumnChoice> NifAndIban{{0, &IdentifierOf(IdType::nif)},
                                                  {1, &IdentifierOf(IdType::iban)}};

// Many blocks' worth of rows, one block and a bit, and a single row all come out as each value
// checked alone would: same verdict on every row, counts that add up, the header untouched.
TEST(CheckColumns, EveryRowGetsItsOwnVerdictWhateverBlockChecksIt) {
    for (const std::size_t rows : {1, 32769, 200003}) {
        SCOPED_TRACE(rows);
        const lists::Table table = MixedList(rows);
        const std::vector<lists::CheckedColumn> checked = lists::CheckColumns(table, 1, NifAndIban);
        ASSERT_EQ(checked.size(), 2U);
        for (const lists::CheckedColumn& column : checked) {
            ASSERT_EQ(column.verdicts.size(), table.RowCount());
            EXPECT_EQ(column.verdicts[0], lists::CellVerdict::empty);
            std::array<std::size_t, 3> expected{};
            std::size_t mismatches = 0;
            for (std::size_t row = 1; row < table.RowCount(); ++row) {
                const lists::CellVerdict alone =
                    lists::VerdictOfCell(*column.identifier, table.Cell(row, column.column));
                mismatches += column.verdicts[row] != alone ? 1 : 0;
                if (alone != lists::CellVerdict::empty)
                    ++expected[static_cast<std::size_t>(alone)];
            }
            EXPECT_EQ(mismatches, 0U);
            EXPECT_EQ(column.counts, expected);
        }
    }
    // The cycle above, counted by hand for a list of 30 rows.
    const std::vector<lists::CheckedColumn> thirty =
        lists::CheckColumns(MixedList(30), 1, NifAndIban);
    EXPECT_EQ(thirty[0].counts, (std::array<std::size_t, 3>{10, 5, 10}));
    EXPECT_EQ(thirty[1].counts, (std::array<std::size_t, 3>{12, 6, 6}));
}

// A stop asked before the work starts leaves every value unchecked and nothing counted; the
// progress heard on the way never passes the rows there are.
TEST(CheckColumns, StopsWhenAskedAndReportsProgressWithinTheList) {
    const lists::Table table = MixedList(100000);
    std::stop_source stopped;
    stopped.request_stop();
    const std::vector<lists::CheckedColumn> none =
        lists::CheckColumns(table, 1, NifAndIban, stopped.get_token());
    for (const lists::CheckedColumn& column : none) {
        EXPECT_EQ(column.Problems() + column.counts[0], 0U);
        EXPECT_EQ(column.verdicts[50000], lists::CellVerdict::empty);
    }
    std::vector<std::size_t> heard;
    lists::CheckColumns(
        table, 1, NifAndIban, {},
        [](void* context, std::size_t rows) {
            static_cast<std::vector<std::size_t>*>(context)->push_back(rows);
        },
        &heard);
    ASSERT_FALSE(heard.empty());
    for (const std::size_t rows : heard)
        EXPECT_LE(rows, table.RowCount() - 1);
}

} // namespace

// What a list holds and what its values are worth: whether its first row is a header, which
// identifier each column holds, and the verdict of every value of the checked columns.
#pragma once

#include "checkdigit/Identifier.h"
#include "lists/Table.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace lists {

// A cell's verdict; `empty` cells are not values and are neither counted nor flagged.
enum class CellVerdict : std::uint8_t { valid, invalid, malformed, empty };

// The identifier's judgement of a cell, cleaned as a paste in the pages is.
checkdigit::Judgement JudgeCell(const checkdigit::Identifier& identifier, std::string_view cell);
CellVerdict VerdictOfCell(const checkdigit::Identifier& identifier, std::string_view cell);
// The same, cleaning into the caller's buffer.
CellVerdict VerdictOfCell(const checkdigit::Identifier& identifier, std::string_view cell,
                          std::string& cleaned);
// "válido", "inválido", "formato inválido" or "" for an empty cell.
std::string_view CellVerdictWord(CellVerdict verdict);
// The verdict word and, after ": ", why ("inválido: dígito de controlo errado: esperado 7").
std::string DescribeCell(const checkdigit::Identifier& identifier, std::string_view cell);

// True when the first row names the columns rather than holding values: none of its cells
// has the shape of any identifier, and some cell has text.
bool FirstRowIsHeader(const Table& table);

// The identifier a column holds, judged from its first thousand values (after the header):
// four in five must have the type's shape and at least half be valid. A type named in the
// header ("NIF", "IBAN do fornecedor") needs only more than half of them shaped like it.
// nullptr for none.
const checkdigit::Identifier* DetectColumnType(const Table& table, std::size_t column,
                                               std::size_t firstRow, std::string_view header);

// The header of a column, or "coluna N" (1-based) in a list without one.
std::string ColumnName(const Table& table, bool hasHeader, std::size_t column);

struct ColumnChoice {
    std::size_t column;
    const checkdigit::Identifier* identifier;
};

struct CheckedColumn {
    std::size_t column = 0;
    const checkdigit::Identifier* identifier = nullptr;
    std::vector<CellVerdict> verdicts;   // one per row of the table, header included
    std::array<std::size_t, 3> counts{}; // valid, invalid, malformed
    std::size_t Problems() const { return counts[1] + counts[2]; }
};

// Checks the chosen columns of the rows from `firstRow` on. Stops early, returning what it
// has, when `stop` is requested; `progress` (when given) hears the rows done now and then.
std::vector<CheckedColumn> CheckColumns(const Table& table, std::size_t firstRow,
                                        const std::vector<ColumnChoice>& choices,
                                        std::stop_token stop = {},
                                        void (*progress)(void*, std::size_t) = nullptr,
                                        void* progressContext = nullptr);

// Each column's detected identifier (nullptr where none), for every column of the table.
std::vector<ColumnChoice> DetectColumns(const Table& table, bool hasHeader);

} // namespace lists

namespace lists {

// True when most values (four in five) of the column have the identifier's shape, valid or
// not: the columns a type given by the person applies to.
bool ColumnHasShapeOf(const Table& table, std::size_t column, std::size_t firstRow,
                      const checkdigit::Identifier& identifier);

// The column whose header is `name` (blanks around and ASCII letter case ignored).
std::optional<std::size_t> FindColumnByHeader(const Table& table, std::string_view name);

} // namespace lists

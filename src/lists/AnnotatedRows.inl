// The rows of an annotated copy, built once per row into reused storage.
#pragma once

#include <string_view>
#include <vector>

namespace lists {

template <typename OnRow>
void ForEachAnnotatedRow(const ListDocument& document, bool hasHeader,
                         const std::vector<CheckedColumn>& columns, OnRow&& onRow) {
    const Table& table = document.table;
    // Which checked column (if any) follows each column of the table.
    std::vector<const CheckedColumn*> after(table.ColumnCount(), nullptr);
    for (const CheckedColumn& column : columns)
        after[column.column] = &column;
    std::vector<std::string> headers(table.ColumnCount());
    for (const CheckedColumn& column : columns)
        headers[column.column] = ColumnName(table, hasHeader, column.column) + " (verificação)";

    std::vector<std::string_view> cells;
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        cells.clear();
        for (std::size_t column = 0; column < table.ColumnCount(); ++column) {
            cells.push_back(table.Cell(row, column));
            if (after[column] == nullptr)
                continue;
            if (row == 0 && hasHeader)
                cells.push_back(headers[column]);
            else
                cells.push_back(CellVerdictWord(after[column]->verdicts[row]));
        }
        onRow(row, cells);
    }
}

} // namespace lists

#include "lists/Table.h"

#include "lists/ListError.h"

#include <algorithm>

namespace lists {

void Table::Reserve(std::size_t textBytes, std::size_t cells, std::size_t rows) {
    text_.reserve(textBytes);
    cellEnds_.reserve(std::min(cells, MaxCells));
    rowFirstCell_.reserve(rows);
    sourceLines_.reserve(rows);
}

void Table::BeginRow(std::uint32_t sourceLine) {
    rowFirstCell_.push_back(cellEnds_.size());
    sourceLines_.push_back(sourceLine);
}

void Table::AddCell(std::string_view text) {
    if (cellEnds_.size() >= MaxCells)
        throw ListError("A lista é grande demais: tem mais de " +
                        std::to_string(MaxCells / 1000000) + " milhões de células.");
    text_.append(text);
    cellEnds_.push_back(text_.size());
    columnCount_ = std::max(columnCount_, CellCount(RowCount() - 1));
}

void Table::AppendToLastCell(std::string_view text) {
    text_.append(text);
    cellEnds_.back() = text_.size();
}

std::size_t Table::CellCount(std::size_t row) const {
    const std::size_t end =
        row + 1 < rowFirstCell_.size() ? rowFirstCell_[row + 1] : cellEnds_.size();
    return end - rowFirstCell_[row];
}

std::string_view Table::Cell(std::size_t row, std::size_t column) const {
    if (row >= RowCount() || column >= CellCount(row))
        return {};
    const std::size_t index = rowFirstCell_[row] + column;
    const std::size_t begin = index == 0 ? 0 : cellEnds_[index - 1];
    return std::string_view(text_).substr(begin, cellEnds_[index] - begin);
}

void Table::TrimEmptyTail() {
    while (RowCount() > 0) {
        const std::size_t row = RowCount() - 1;
        for (std::size_t column = 0; column < CellCount(row); ++column) {
            if (!Cell(row, column).empty())
                return;
        }
        const std::size_t firstCell = rowFirstCell_.back();
        text_.resize(firstCell == 0 ? 0 : cellEnds_[firstCell - 1]);
        cellEnds_.resize(firstCell);
        rowFirstCell_.pop_back();
        sourceLines_.pop_back();
    }
}

} // namespace lists

// The cells of a list as UTF-8 text, rows of any width, kept in one buffer: a million rows of
// a few columns cost a few tens of megabytes instead of a string object per cell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lists {

class Table {
public:
    // Most cells a list may have; readers stop with a ListError beyond (a sheet of repeated
    // rows or a file of separators would otherwise fill the memory).
    static constexpr std::size_t MaxCells = 64'000'000;

    // Room for `textBytes` of cell text, `cells` cells and `rows` rows, so a reader that knows
    // roughly what comes fills the table without moving it again and again.
    void Reserve(std::size_t textBytes, std::size_t cells, std::size_t rows);
    // Starts a row that came from line (or spreadsheet row) `sourceLine` of the input.
    void BeginRow(std::uint32_t sourceLine);
    // Appends a cell to the row begun last.
    void AddCell(std::string_view text);
    // Grows the cell appended last (readers that get a cell in pieces).
    void AppendToLastCell(std::string_view text);

    std::size_t RowCount() const { return sourceLines_.size(); }
    std::size_t ColumnCount() const { return columnCount_; }
    std::size_t CellCount(std::size_t row) const;
    // Empty for a cell beyond the end of a short row.
    std::string_view Cell(std::size_t row, std::size_t column) const;
    std::uint32_t SourceLine(std::size_t row) const { return sourceLines_[row]; }
    // Drops trailing rows whose cells are all empty (spreadsheets often end with a few).
    void TrimEmptyTail();

private:
    std::string text_;
    std::vector<std::size_t> cellEnds_;     // end of each cell in text_
    std::vector<std::size_t> rowFirstCell_; // index of each row's first cell in cellEnds_
    std::vector<std::uint32_t> sourceLines_;
    std::size_t columnCount_ = 0;
};

} // namespace lists

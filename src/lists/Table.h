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
    // Most bytes of cell text: cells are found by 32-bit offsets, half the room of a pointer's
    // width, which a list of a million rows visits a few times over.
    static constexpr std::size_t MaxTextBytes = UINT32_MAX;

    // Room for `textBytes` of cell text, `cells` cells and `rows` rows, so a reader that knows
    // roughly what comes fills the table without moving it again and again.
    void Reserve(std::size_t textBytes, std::size_t cells, std::size_t rows);
    // Starts a row that came from line (or spreadsheet row) `sourceLine` of the input.
    void BeginRow(std::uint32_t sourceLine);
    // Takes `text` as the table's own text buffer, before any row, and returns a view of it in
    // its new place. A reader may then add cells that are views into it, in order: each cell is
    // moved back over the separators and quotes dropped before it, never ahead of what is still
    // to be read, so a file of tens of megabytes is not copied a second time. Bytes never
    // claimed by a cell are let go by the reader's call to FinishAdopted().
    std::string_view AdoptText(std::string text);
    void FinishAdopted();
    // Appends a cell to the row begun last.
    void AddCell(std::string_view text);
    // Grows the cell appended last (readers that get a cell in pieces).
    void AppendToLastCell(std::string_view text);

    std::size_t RowCount() const { return sourceLines_.size(); }
    std::size_t ColumnCount() const { return columnCount_; }
    std::size_t CellCount(std::size_t row) const {
        const std::size_t end =
            row + 1 < rowFirstCell_.size() ? rowFirstCell_[row + 1] : cellEnds_.size();
        return end - rowFirstCell_[row];
    }
    // Empty for a cell beyond the end of a short row. Inline: checking and copying a list
    // visits every cell a few times.
    std::string_view Cell(std::size_t row, std::size_t column) const {
        if (row >= RowCount() || column >= CellCount(row))
            return {};
        const std::size_t index = rowFirstCell_[row] + column;
        const std::size_t begin = index == 0 ? 0 : cellEnds_[index - 1];
        return std::string_view(text_).substr(begin, cellEnds_[index] - begin);
    }
    std::uint32_t SourceLine(std::size_t row) const { return sourceLines_[row]; }
    // Every cell's text, one cell after another.
    std::string_view Text() const { return std::string_view(text_).substr(0, textSize_); }
    // Drops trailing rows whose cells are all empty (spreadsheets often end with a few).
    void TrimEmptyTail();

private:
    void AppendText(std::string_view text);

    std::string text_;
    std::size_t textSize_ = 0; // bytes of text_ holding cells; an adopted text holds more
    std::vector<std::uint32_t> cellEnds_;     // end of each cell in text_
    std::vector<std::uint32_t> rowFirstCell_; // index of each row's first cell in cellEnds_
    std::vector<std::uint32_t> sourceLines_;
    std::size_t columnCount_ = 0;
};

} // namespace lists

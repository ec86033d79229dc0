/*
 * Keeps every cell's text back to back in one buffer. cellEnds_ holds each cell's end offset, and
 * a cell starts where the previous one ends. rowFirstCell_ holds each row's first index into
 * cellEnds_. BeginRow, AddCell and AppendToLastCell only ever extend the latest row and cell.
 * TrimEmptyTail removes whole rows from the end, cutting all three vectors and the text back
 * together.
 */
#include "lists/Table.h"

#include "lists/ListError.h"

#include <algorithm>
#include <cstring>

namespace lists {

void Table::Reserve(std::size_t textBytes, std::size_t cells, std::size_t rows) {
    text_.reserve(textBytes);
    cellEnds_.reserve(std::min(cells, MaxCells));
    rowFirstCell_.reserve(rows);
    sourceLines_.reserve(rows);
}

void Table::BeginRow(std::uint32_t sourceLine) {
    rowFirstCell_.push_back(static_cast<std::uint32_t>(cellEnds_.size()));
    sourceLines_.push_back(sourceLine);
}

void Table::AddCell(std::string_view text) {
    if (cellEnds_.size() >= MaxCells)
        throw ListError("A lista é grande demais: tem mais de " +
                        std::to_string(MaxCells / 1000000) + " milhões de células.");
    AppendText(text);
    cellEnds_.push_back(static_cast<std::uint32_t>(textSize_));
    // The width of this row is the count of cells pushed since it began. For example, a row whose
    // first cell is 10, with cellEnds_ now 13 long, counts 3.
    columnCount_ = std::max(columnCount_, cellEnds_.size() - rowFirstCell_.back());
}

void Table::AppendToLastCell(std::string_view text) {
    AppendText(text);
    cellEnds_.back() = static_cast<std::uint32_t>(textSize_);
}

std::string_view Table::AdoptText(std::string text) {
    text_ = std::move(text);
    textSize_ = 0;
    return text_;
}

void Table::FinishAdopted() {
    text_.resize(textSize_);
}

void Table::AppendText(std::string_view text) {
    if (text.empty())
        return;
    // Written as a subtraction so the check cannot overflow while textSize_ is near MaxTextBytes.
    if (text.size() > MaxTextBytes - textSize_)
        throw ListError("A lista é grande demais: tem mais de " +
                        std::to_string(MaxTextBytes / (1024 * 1024 * 1024) + 1) +
                        " GB de texto nas células.");
    // Within an adopted text the room is there already (and the view may lie in it: it must
    // not move); otherwise the buffer grows as a string grows, doubling.
    if (text_.size() < textSize_ + text.size())
        text_.resize(textSize_ + text.size());
    std::memmove(text_.data() + textSize_, text.data(), text.size());
    textSize_ += text.size();
}

void Table::TrimEmptyTail() {
    while (RowCount() > 0) {
        const std::size_t row = RowCount() - 1;
        for (std::size_t column = 0; column < CellCount(row); ++column) {
            if (!Cell(row, column).empty())
                return;
        }
        const std::size_t firstCell = rowFirstCell_.back();
        // A row's text begins where the previous row's last cell ends, or at 0 when the row holds
        // the table's first cell, so cutting there drops only this row's text.
        textSize_ = firstCell == 0 ? 0 : cellEnds_[firstCell - 1];
        text_.resize(textSize_);
        cellEnds_.resize(firstCell);
        rowFirstCell_.pop_back();
        sourceLines_.pop_back();
    }
}

} // namespace lists

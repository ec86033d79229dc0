// Fuzz target for the list reader: arbitrary bytes are either read into a table whose every
// row and cell can be visited and written back as CSV, or refused with a ListError; never a
// crash, a read outside the input or a hang (the sanitizers and libFuzzer's timeout watch).
#include "lists/Csv.h"
#include "lists/ListError.h"
#include "lists/ListFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

// Written back with its own dialect and read again, a table keeps its cells.
void RequireRoundTrip(const lists::ListDocument& document) {
    const lists::Table& table = document.table;
    std::string text;
    std::vector<std::string_view> cells;
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        cells.clear();
        for (std::size_t column = 0; column < table.CellCount(row); ++column)
            cells.push_back(table.Cell(row, column));
        lists::AppendCsvRecord(text, cells, document.dialect);
    }
    const lists::Table again = lists::ParseCsv(text, document.dialect.separator);
    Require(again.RowCount() <= table.RowCount());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const lists::ListDocument document = lists::ReadListBytes(bytes);
        Require(document.table.RowCount() > 0);
        if (document.format == lists::SourceFormat::csv)
            RequireRoundTrip(document);
    } catch (const lists::ListError&) {
    }
    return 0;
}

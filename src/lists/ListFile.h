// A list as read from a file or pasted: its table, where it came from and how to write a copy
// of it back in the same form.
#pragma once

#include "lists/Csv.h"
#include "lists/Table.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lists {

enum class SourceFormat { csv, xlsx, ods };

struct ListDocument {
    Table table;
    SourceFormat format = SourceFormat::csv;
    CsvDialect dialect;                  // for CSV sources: how the annotated copy is written
    std::vector<std::string> sheetNames; // for workbooks
    std::string sheetName;
};

// Largest file accepted: a list of a million rows of several columns stays well below it.
inline constexpr std::uint64_t MaxListFileSize = 1024ull * 1024 * 1024;

// Reads a CSV or text file, an XLSX or an ODS workbook (told apart by their content, not by
// their name) and, for workbooks, the sheet `sheetName` (the first when empty). Throws
// ListError with a Portuguese message for everything it cannot read: a missing, empty, huge
// or binary file, a damaged or encrypted workbook, a ZIP bomb, mixed encodings.
ListDocument ReadListFile(const std::string& path, const std::string& sheetName = {});
// The same from bytes already in memory (a paste, a dropped file's data, a fuzzer's input).
ListDocument ReadListBytes(std::string_view bytes, const std::string& sheetName = {});

} // namespace lists

// Spreadsheet workbooks: XLSX (Office Open XML) and ODS (OpenDocument), both zipped XML,
// read with the ZIP reader and Qt's XML stream reader into a Table of one sheet.
#pragma once

#include "lists/Table.h"

#include <string>
#include <string_view>
#include <vector>

namespace lists {

struct Sheet {
    Table table;
    std::vector<std::string> sheetNames; // every sheet of the workbook, in order
    std::string sheetName;               // the one read
};

// The sheet named `sheetName`, or the first when it is empty. Throws ListError for a damaged
// or encrypted workbook, a ZIP bomb, a sheet too large for a spreadsheet and a missing sheet.
Sheet ReadXlsx(std::string_view bytes, const std::string& sheetName);
Sheet ReadOds(std::string_view bytes, const std::string& sheetName);

// Largest sheet the readers accept: the rows and columns of a spreadsheet program's sheet.
inline constexpr std::size_t MaxSheetRows = 1048576;
inline constexpr std::size_t MaxSheetColumns = 16384;

// "O livro não tem a folha «X» (tem: A, B)."
[[noreturn]] void ThrowMissingSheet(const std::string& sheetName,
                                    const std::vector<std::string>& sheetNames);
// Index of the sheet, first for an empty name; throws for a missing one.
std::size_t ChooseSheet(const std::string& sheetName, const std::vector<std::string>& sheetNames);

} // namespace lists

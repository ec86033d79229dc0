// The annotated copy of a list: the same rows with, after each checked column, a column
// headed "<header> (verificação)" holding the verdict. Written beside the target under a
// temporary name and renamed over it, so a failure leaves no partial file; the list read is
// never written.
#pragma once

#include "lists/ListCheck.h"
#include "lists/ListFile.h"

#include <string>

namespace lists {

enum class OutputFormat { csv, xlsx };

// By the target's extension (.xlsx, or .csv and .txt); throws ListError for any other.
OutputFormat OutputFormatFor(const std::string& path);

// Throws ListError when `output` is the same file as `input` (by name, link or inode).
void RequireDistinctOutput(const std::string& input, const std::string& output);

// CSV keeps the source's separator, encoding and line ends (a workbook's copy uses ';' and
// UTF-8 with a byte-order mark, as spreadsheet programs in Portugal read it).
void WriteAnnotatedCopy(const std::string& path, OutputFormat format, const ListDocument& document,
                        bool hasHeader, const std::vector<CheckedColumn>& columns);

// Calls `onRow` with the cells of each row of the copy, header first.
template <typename OnRow>
void ForEachAnnotatedRow(const ListDocument& document, bool hasHeader,
                         const std::vector<CheckedColumn>& columns, OnRow&& onRow);

} // namespace lists

#include "lists/AnnotatedRows.inl"

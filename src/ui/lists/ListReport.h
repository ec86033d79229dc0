// The printable report of a checked list: the file, the date, the counts per column and the
// rows with a problem, as a document Qt prints on paper or into a PDF.
#pragma once

#include "lists/ListCheck.h"
#include "lists/ListFile.h"

#include <QString>

class QPrinter;

namespace ui::lists {

// Rows with a problem listed at most; a list with more says how many were left out.
inline constexpr std::size_t ReportRowLimit = 10000;

QString ReportHtml(const QString& fileName, const ::lists::ListDocument& document, bool hasHeader,
                   const std::vector<::lists::CheckedColumn>& checked);

// Prints the report on `printer` (paper or PDF, as the printer is set up).
void PrintReport(QPrinter& printer, const QString& html);

// Writes the report as a PDF beside `path` and renames it into place; false on failure.
bool SaveReportPdf(const QString& path, const QString& html);

} // namespace ui::lists

// Delimited text as people's spreadsheet programs write it: fields separated by ',' ';' tab
// or '|', fields in double quotes holding separators, quotes ("") and line breaks.
#pragma once

#include "lists/Table.h"
#include "lists/TextEncoding.h"

#include <string>
#include <string_view>

namespace lists {

struct CsvDialect {
    char separator = ';';
    Encoding encoding = Encoding::utf8;
    std::string lineEnd = "\r\n";
};

// The separator of UTF-8 text: the candidate found the same number of times on most of the
// first lines (outside quotes). Text with none of them is one column (separator ';').
char SniffSeparator(std::string_view text);
// "\r\n" when the first line ends so, "\n" otherwise.
std::string SniffLineEnd(std::string_view text);

// Reads UTF-8 text into rows. Blank lines are skipped (their numbers still count); a quoted
// field still open at the end throws ListError with its line.
Table ParseCsv(std::string_view text, char separator);
// The same, taking the text (after `skip` leading bytes, a byte-order mark): its buffer
// becomes the table's, so a large file is not copied a second time.
Table ParseCsvInPlace(std::string text, std::size_t skip, char separator);

// One record in `dialect` (encoding aside: the caller converts the whole text once), quoting
// the fields that need it. Ends with the dialect's line end.
void AppendCsvRecord(std::string& out, const std::vector<std::string_view>& fields,
                     const CsvDialect& dialect);
// True when `text` holds a byte that makes a field need quotes under `separator`. One pass over
// a table's whole text (Table::Text) tells a writer that none of its cells needs them.
bool AnyNeedsQuotes(std::string_view text, char separator);
// AppendCsvRecord for fields known to need no quotes.
void AppendPlainCsvRecord(std::string& out, const std::vector<std::string_view>& fields,
                          const CsvDialect& dialect);

} // namespace lists

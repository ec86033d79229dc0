/*
 * Runs the list-checking command: it parses options, reads the list, decides whether the first row
 * is a header, and picks the columns to check with their identifier types. After checking, it
 * either writes an annotated copy or prints one tab-separated line per problem value on standard
 * output, then prints per-column counts on standard error. A ListError on that path becomes a
 * message and exit code 2, as do option errors, which also get the try-help text. Otherwise the
 * code is 1 when any checked column has problems and 0 when none has.
 */
#include "cli/dc/CheckFile.h"

#include "cli/dc/BatchIO.h"
#include "cli/dc/CheckFileOptions.h"
#include "cli/dc/HelpText.h"
#include "lists/Annotated.h"
#include "lists/ListCheck.h"
#include "lists/ListError.h"
#include "lists/ListFile.h"

#include <unistd.h>

namespace dc {

namespace {

constexpr int ExitAllValid = 0;
constexpr int ExitSomeInvalid = 1;
constexpr int ExitUsageOrUnreadable = 2;

// The message goes through an OutputBuffer whose destructor flushes it; returning 2 lets callers
// return Fail directly.
int Fail(std::string_view message, bool usage) {
    OutputBuffer err(STDERR_FILENO);
    err.Append("tessalune-dc: ");
    err.Append(message);
    err.Append('\n');
    if (usage)
        err.Append(TryHelpText);
    return ExitUsageOrUnreadable;
}

// One to six ASCII digits are read as a column number, which also keeps stoul well inside its
// range. Anything else, such as "7a" or a seven-digit number, is looked up as a header name.
bool IsColumnNumber(std::string_view text) {
    if (text.empty() || text.size() > 6)
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

std::string ListPlace(const lists::ListDocument& document) {
    return document.format == lists::SourceFormat::csv ? "A lista"
                                                       : "A folha «" + document.sheetName + "»";
}

// The columns the person named, and whether naming a header showed the first row is one.
std::vector<std::size_t> ResolveColumns(const CheckFileOptions& options,
                                        const lists::ListDocument& document, bool& hasHeader) {
    std::vector<std::size_t> columns;
    for (const std::string& wanted : options.columns) {
        if (IsColumnNumber(wanted)) {
            // Numbers are 1-based: "1" is index 0. "0" or a number past ColumnCount is reported
            // together with how many columns the list has.
            const std::size_t number = std::stoul(wanted);
            if (number == 0 || number > document.table.ColumnCount())
                throw lists::ListError(ListPlace(document) + " não tem a coluna " + wanted +
                                       " (tem " + std::to_string(document.table.ColumnCount()) +
                                       ").");
            columns.push_back(number - 1);
            continue;
        }
        // Matching a header by name also proves the first row is a header, so hasHeader is set
        // even when FirstRowIsHeader said no.
        const std::optional<std::size_t> column = lists::FindColumnByHeader(document.table, wanted);
        if (!column)
            throw lists::ListError(ListPlace(document) + " não tem a coluna «" + wanted + "».");
        hasHeader = true;
        columns.push_back(*column);
    }
    return columns;
}

std::vector<lists::ColumnChoice> ChooseColumns(const CheckFileOptions& options,
                                               const lists::ListDocument& document,
                                               bool& hasHeader) {
    const lists::Table& table = document.table;
    const std::vector<std::size_t> named = ResolveColumns(options, document, hasHeader);
    // Read only after ResolveColumns, since naming a header can switch hasHeader on; the data then
    // starts at row 1.
    const std::size_t firstRow = hasHeader ? 1 : 0;
    std::vector<lists::ColumnChoice> choices;
    // For named columns, a forced --type applies as given. Otherwise the type is detected from the
    // data rows, with the header cell passed along when there is one. A named column with no
    // recognised type stops the run.
    if (!named.empty()) {
        for (const std::size_t column : named) {
            const checkdigit::Identifier* identifier =
                options.type != nullptr
                    ? options.type
                    : lists::DetectColumnType(table, column, firstRow,
                                              hasHeader ? table.Cell(0, column) : "");
            if (identifier == nullptr)
                throw lists::ListError("Não foi possível reconhecer o tipo da coluna «" +
                                       lists::ColumnName(table, hasHeader, column) +
                                       "»; indique-o com --type.");
            choices.push_back({column, identifier});
        }
        return choices;
    }
    // With no columns named, every column is tried. Under --type, only columns having that type's
    // shape are kept; without it, columns whose type cannot be detected are skipped silently.
    for (std::size_t column = 0; column < table.ColumnCount(); ++column) {
        const checkdigit::Identifier* identifier =
            options.type != nullptr
                ? (lists::ColumnHasShapeOf(table, column, firstRow, *options.type) ? options.type
                                                                                   : nullptr)
                : lists::DetectColumnType(table, column, firstRow,
                                          hasHeader ? table.Cell(0, column) : "");
        if (identifier != nullptr)
            choices.push_back({column, identifier});
    }
    if (choices.empty())
        throw lists::ListError("Nenhuma coluna parece ter identificadores; indique --column e "
                               "--type.");
    return choices;
}

// One line per value with a problem: "linha<TAB>coluna<TAB>valor<TAB>veredicto".
void PrintProblems(const lists::ListDocument& document, bool hasHeader,
                   const std::vector<lists::CheckedColumn>& checked) {
    const lists::Table& table = document.table;
    std::vector<std::string> names;
    for (const lists::CheckedColumn& column : checked)
        names.push_back(lists::ColumnName(table, hasHeader, column.column));
    OutputBuffer out(STDOUT_FILENO);
    std::string value;
    for (std::size_t row = hasHeader ? 1 : 0; row < table.RowCount(); ++row) {
        for (std::size_t c = 0; c < checked.size(); ++c) {
            // The verdicts are indexed by table row, the same index used for the cells, so a
            // header row is skipped by the loop's start.
            const lists::CellVerdict verdict = checked[c].verdicts[row];
            if (verdict != lists::CellVerdict::invalid && verdict != lists::CellVerdict::malformed)
                continue;
            const std::string_view cell = table.Cell(row, checked[c].column);
            value.assign(cell);
            // Tabs and line breaks inside a value become spaces, so each problem stays one line of
            // four tab-separated fields.
            for (char& ch : value)
                ch = (ch == '\t' || ch == '\n' || ch == '\r') ? ' ' : ch;
            out.Append(std::to_string(table.SourceLine(row)));
            out.Append('\t');
            out.Append(names[c]);
            out.Append('\t');
            out.Append(value);
            out.Append('\t');
            out.Append(lists::DescribeCell(*checked[c].identifier, cell));
            out.Append('\n');
        }
    }
}

// Counted(1, ...) gives "1 válido" and Counted(0, ...) gives "0 válidos".
std::string Counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Per column and in total, on standard error so standard output stays one problem a line.
void PrintSummary(const lists::Table& table, bool hasHeader,
                  const std::vector<lists::CheckedColumn>& checked) {
    OutputBuffer err(STDERR_FILENO);
    // Per the labels, counts are valid, invalid and malformed in that order. The total line counts
    // all three as checked and the last two as problems.
    std::array<std::size_t, 3> total{};
    for (const lists::CheckedColumn& column : checked) {
        err.Append(lists::ColumnName(table, hasHeader, column.column) + " (" +
                   std::string(column.identifier->title) +
                   "): " + Counted(column.counts[0], "válido", "válidos") + ", " +
                   Counted(column.counts[1], "inválido", "inválidos") + ", " +
                   Counted(column.counts[2], "com formato inválido", "com formato inválido") +
                   ".\n");
        for (std::size_t i = 0; i < total.size(); ++i)
            total[i] += column.counts[i];
    }
    err.Append("Total: " +
               Counted(total[0] + total[1] + total[2], "valor verificado", "valores verificados") +
               ", " + std::to_string(total[1] + total[2]) + " com problemas.\n");
}

} // namespace

int RunCheckFile(int argc, char** argv) {
    std::string error;
    const std::optional<CheckFileOptions> options = ParseCheckFileOptions(argc, argv, error);
    if (!options)
        return Fail(error, true);
    try {
        std::optional<lists::OutputFormat> format;
        // The output format and the distinct-paths test come before the list is read, so a bad
        // --out fails before any work is done.
        if (!options->out.empty()) {
            format = lists::OutputFormatFor(options->out);
            lists::RequireDistinctOutput(options->file, options->out);
        }
        const lists::ListDocument document = lists::ReadListFile(options->file, options->sheet);
        bool hasHeader = lists::FirstRowIsHeader(document.table);
        const std::vector<lists::ColumnChoice> choices =
            ChooseColumns(*options, document, hasHeader);
        const std::vector<lists::CheckedColumn> checked =
            lists::CheckColumns(document.table, hasHeader ? 1 : 0, choices);
        if (format)
            lists::WriteAnnotatedCopy(options->out, *format, document, hasHeader, checked);
        else
            PrintProblems(document, hasHeader, checked);
        PrintSummary(document.table, hasHeader, checked);
        // One column with any problem is enough for exit code 1.
        for (const lists::CheckedColumn& column : checked) {
            if (column.Problems() > 0)
                return ExitSomeInvalid;
        }
        return ExitAllValid;
    } catch (const lists::ListError& failure) {
        return Fail(failure.what(), false);
    }
}

} // namespace dc

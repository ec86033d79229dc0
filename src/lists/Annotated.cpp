/*
 * Writes the annotated copy of a list and guards its target. OutputFormatFor picks CSV or XLSX
 * from the extension, RequireDistinctOutput refuses the file being read, and WriteAnnotatedCopy
 * sends the rows from ForEachAnnotatedRow to one of two writers. The CSV writer streams through
 * QSaveFile in blocks and transcodes each block when the dialect is Windows-1252. The XLSX writer
 * fills a temporary file beside the target with libxlsxwriter and renames it into place. Failures
 * throw ListError.
 */
#include "lists/Annotated.h"

#include "lists/ListError.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace lists {

namespace {

// A block is written once a record takes it to 1 MiB or more, so memory for the copy stays bounded
// whatever the list's size.
constexpr std::size_t WriteBlock = 1 << 20;
constexpr std::size_t XlsxMaxText = 32767;

// Only A–Z are folded in the tail, so suffix must be lower-case: "LISTA.XLSX" matches ".xlsx".
bool EndsWith(const std::string& text, std::string_view suffix) {
    if (text.size() < suffix.size())
        return false;
    std::string tail = text.substr(text.size() - suffix.size());
    for (char& c : tail)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return tail == suffix;
}

[[noreturn]] void CannotWrite(const std::string& path, const QString& why) {
    throw ListError("Não foi possível escrever " + path + ": " + why.toStdString() + ".");
}

// Starts putting a written block on the disk now, without waiting for it: the sync before the
// copy takes its name then finds most of tens of megabytes already there, instead of writing
// them all while the person waits.
void StartWriteBack(int fd, qint64 offset, qint64 length) {
#ifdef SYNC_FILE_RANGE_WRITE
    if (fd >= 0)
        ::sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
    (void)offset;
    (void)length;
#endif
}

void WriteCsv(const std::string& path, const ListDocument& document, bool hasHeader,
              const std::vector<CheckedColumn>& columns) {
    CsvDialect dialect = document.dialect;
    if (document.format != SourceFormat::csv)
        dialect = CsvDialect{';', Encoding::utf8WithBom, "\r\n"};
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        CannotWrite(path, file.errorString());
    std::string block;
    if (dialect.encoding == Encoding::utf8WithBom)
        block = "\xEF\xBB\xBF";
    bool failed = false;
    qint64 written = 0;
    // failed sticks once set, and the || skips every later write; each block that reached the file
    // is flushed and handed to StartWriteBack at its starting offset, with written counting
    // encoded bytes.
    const auto write = [&](const std::string& bytes) {
        failed = failed || file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
                               static_cast<qint64>(bytes.size());
        if (!failed && file.flush())
            StartWriteBack(file.handle(), written, static_cast<qint64>(bytes.size()));
        written += static_cast<qint64>(bytes.size());
    };
    const auto flush = [&] {
        // Rows are built in UTF-8 and converted only here, once per block rather than per cell.
        if (dialect.encoding == Encoding::windows1252)
            write(FromUtf8(block, dialect.encoding));
        else
            write(block); // the table is UTF-8 already
        block.clear();
    };
    // Verdict words never need quotes; when no cell does either, no field is looked at twice.
    const bool plainCells = !AnyNeedsQuotes(document.table.Text(), dialect.separator);
    ForEachAnnotatedRow(document, hasHeader, columns,
                        [&](std::size_t row, const std::vector<std::string_view>& cells) {
                            // The header row always takes the checking path, since its cells
                            // include the added headings, which are not in the table text.
                            if (plainCells && !(row == 0 && hasHeader))
                                AppendPlainCsvRecord(block, cells, dialect);
                            else
                                AppendCsvRecord(block, cells, dialect);
                            if (block.size() >= WriteBlock)
                                flush();
                        });
    flush();
    // The target is replaced only by a successful commit; after a failed write commit is not
    // called, and the target keeps its old content.
    if (failed || !file.commit())
        CannotWrite(path, file.errorString());
}

// Closes a workbook still owned when an exception leaves WriteXlsx, so the library releases what
// it holds.
struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const {
        if (workbook != nullptr)
            workbook_close(workbook);
    }
};

void WriteXlsx(const std::string& path, const ListDocument& document, bool hasHeader,
               const std::vector<CheckedColumn>& columns) {
    if (document.table.RowCount() > LXW_ROW_MAX)
        throw ListError("Um livro XLSX leva no máximo 1 048 576 linhas; guarde a cópia como CSV.");
    const QFileInfo target(QString::fromStdString(path));
    // Created exclusively beside the target; the writer fills it, a rename puts it in place.
    QTemporaryFile temporary(
        target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temporary.open())
        CannotWrite(path, temporary.errorString());
    // Only the reserved name is needed, as the library rewrites the file; the QTemporaryFile still
    // removes it if anything throws before the rename.
    temporary.close();
    const std::string temporaryName = temporary.fileName().toStdString();

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows go out in order; memory stays flat
    lxw_workbook* workbook = workbook_new_opt(temporaryName.c_str(), &options);
    if (workbook == nullptr)
        CannotWrite(path, QStringLiteral("o livro não pôde ser criado"));
    std::unique_ptr<lxw_workbook, WorkbookCloser> owner(workbook);
    const std::string sheetName = document.sheetName.empty() ? "Lista" : document.sheetName;
    // Sheet names are cut to 31 bytes, the workbook limit; if the library refuses the name, it is
    // called again with nullptr so the library names the sheet.
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheetName.substr(0, 31).c_str());
    if (sheet == nullptr)
        sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_error error = LXW_NO_ERROR;
    std::string text;
    ForEachAnnotatedRow(document, hasHeader, columns,
                        [&](std::size_t row, const std::vector<std::string_view>& cells) {
                            // The loop stops at the first write error; later rows still arrive but
                            // write nothing.
                            for (std::size_t column = 0;
                                 column < cells.size() && error == LXW_NO_ERROR; ++column) {
                                if (cells[column].empty())
                                    continue;
                                // Copied so the C call gets a NUL-terminated string, cut to
                                // XlsxMaxText bytes.
                                text.assign(cells[column].substr(0, XlsxMaxText));
                                error = worksheet_write_string(sheet, static_cast<lxw_row_t>(row),
                                                               static_cast<lxw_col_t>(column),
                                                               text.c_str(), nullptr);
                            }
                        });
    // Ownership is released so the close runs once, here, with its result checked; a cell write
    // error comes first in the message.
    owner.release();
    const lxw_error closed = workbook_close(workbook);
    if (error != LXW_NO_ERROR || closed != LXW_NO_ERROR)
        CannotWrite(path, QString::fromUtf8(lxw_strerror(error != LXW_NO_ERROR ? error : closed)));
    // The temporary file was made private; the copy gets the permissions of any new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(temporaryName.c_str(), 0666 & ~mask);
    // On POSIX systems rename replaces an existing target in one step, so readers see either the
    // old file or the whole new one.
    if (std::rename(temporaryName.c_str(), path.c_str()) != 0)
        CannotWrite(path, QStringLiteral("a cópia não pôde tomar o seu nome"));
    // Set only after the rename succeeds, so any earlier throw lets the temporary file be removed.
    temporary.setAutoRemove(false);
}

} // namespace

OutputFormat OutputFormatFor(const std::string& path) {
    if (EndsWith(path, ".xlsx"))
        return OutputFormat::xlsx;
    // A .txt target is written as CSV too.
    if (EndsWith(path, ".csv") || EndsWith(path, ".txt"))
        return OutputFormat::csv;
    throw ListError("O ficheiro de saída tem de terminar em .csv, .txt ou .xlsx: " + path);
}

void RequireDistinctOutput(const std::string& input, const std::string& output) {
    struct stat in {};
    struct stat out {};
    // A missing file has an empty canonical path, so a new output never matches by name; the stat
    // test also catches hard links, whose names differ but whose device and inode agree.
    const QString canonicalInput = QFileInfo(QString::fromStdString(input)).canonicalFilePath();
    const bool same =
        (!canonicalInput.isEmpty() &&
         canonicalInput == QFileInfo(QString::fromStdString(output)).canonicalFilePath()) ||
        (::stat(input.c_str(), &in) == 0 && ::stat(output.c_str(), &out) == 0 &&
         in.st_dev == out.st_dev && in.st_ino == out.st_ino);
    if (same)
        throw ListError("O ficheiro de saída não pode ser o ficheiro lido: " + output);
}

void WriteAnnotatedCopy(const std::string& path, OutputFormat format, const ListDocument& document,
                        bool hasHeader, const std::vector<CheckedColumn>& columns) {
    if (format == OutputFormat::xlsx)
        WriteXlsx(path, document, hasHeader, columns);
    else
        WriteCsv(path, document, hasHeader, columns);
}

} // namespace lists

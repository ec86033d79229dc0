/*
 * Loads a list from a file or from bytes into a ListDocument. ReadWhole reads the file into one
 * buffer, capped at MaxListFileSize. ReadList picks a reader by the leading bytes: a compound
 * document is refused with a message, a ZIP archive goes to ReadWorkbook, and anything else goes
 * to ReadText. ReadText detects the encoding, sniffs the separator and line end, then parses in
 * place, so the file's own buffer can become the table's. Parse and allocation exceptions from the
 * readers become ListError, and an empty table is refused for every format.
 */
#include "lists/ListFile.h"

#include "lists/ListError.h"
#include "lists/Spreadsheet.h"
#include "lists/TextEncoding.h"
#include "lists/Workbook.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace lists {

namespace {

constexpr std::string_view ZipSignature = "PK\x03\x04";
constexpr std::string_view CompoundSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// Closes the descriptor on every way out of ReadWhole, the throws included; a failed open leaves a
// negative fd, which is not closed.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

std::string SizeText(std::uint64_t bytes) {
    char text[32];
    // Bytes are shown in GiB with one decimal and a comma for the point: 1610612736 bytes gives
    // "1.5", then "1,5 GB".
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / (1024.0 * 1024 * 1024));
    std::string result = text;
    std::replace(result.begin(), result.end(), '.', ',');
    return result + " GB";
}

std::string ReadWhole(const std::string& path) {
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0)
        throw ListError("Não foi possível abrir o ficheiro " + path + ": " + std::strerror(errno) +
                        ".");
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
        throw ListError("O caminho " + path + " não é um ficheiro.");
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > MaxListFileSize)
        throw ListError("O ficheiro é grande demais (" + SizeText(size) + "); o máximo é " +
                        SizeText(MaxListFileSize) + ".");
    // The buffer is sized once from st_size, so a file under the limit is read into place without
    // growing it.
    std::string bytes(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        // read may return fewer bytes than asked, so the loop goes on until the buffer is full; an
        // interrupted read is retried.
        const ssize_t n = ::read(file.fd, bytes.data() + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw ListError("Erro ao ler o ficheiro " + path + ": " + std::strerror(errno) + ".");
        if (n == 0)
            break; // shrank while read: what was there is the list
        got += static_cast<std::size_t>(n);
    }
    // Keeps only the bytes actually read when the file shrank during the loop.
    bytes.resize(got);
    return bytes;
}

// Encrypted XLSX files are compound documents carrying an "EncryptionInfo" stream (its name
// written in UTF-16); other compound documents are workbooks of the old binary format.
bool NamesEncryption(std::string_view bytes) {
    // The explicit length below drops only the NUL the literal adds at its end; the NULs inside
    // the name stay part of the searched bytes.
    static constexpr char Utf16Name[] = "E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o";
    return bytes.find(std::string_view(Utf16Name, sizeof Utf16Name - 1)) != std::string_view::npos;
}

// Text files hold no NUL byte in any of the encodings read here; executables, images and
// archives of other kinds always do.
bool LooksBinary(std::string_view bytes) {
    return bytes.find('\0') != std::string_view::npos;
}

ListDocument ReadWorkbook(std::string_view bytes, const std::string& sheetName) {
    // Both formats are ZIP archives; an ODS keeps its sheets in content.xml.
    const bool ods = [&] {
        const WorkbookArchive archive(bytes, ExpandedBudgetFor(bytes.size()));
        return archive.Has("content.xml") && !archive.Has("xl/workbook.xml");
    }();
    Sheet sheet = ods ? ReadOds(bytes, sheetName) : ReadXlsx(bytes, sheetName);
    ListDocument document;
    document.format = ods ? SourceFormat::ods : SourceFormat::xlsx;
    document.table = std::move(sheet.table);
    document.sheetNames = std::move(sheet.sheetNames);
    document.sheetName = std::move(sheet.sheetName);
    return document;
}

// `owned`, when given, holds the bytes and may be taken: the table then keeps the file's own
// buffer instead of a copy.
ListDocument ReadText(std::string_view bytes, std::string* owned) {
    if (LooksBinary(bytes))
        throw ListError("O ficheiro não é de texto (CSV) nem um livro XLSX ou ODS.");
    ListDocument document;
    document.dialect.encoding = DetectEncoding(bytes);
    // UTF-8 is read where it lies; only Windows-1252 needs a converted copy.
    std::string text;
    std::size_t skip = 0;
    // Only Windows-1252 is converted. Otherwise the owned string is moved in without a copy, and
    // plain bytes are copied once.
    if (document.dialect.encoding == Encoding::windows1252)
        text = ToUtf8(bytes, document.dialect.encoding);
    else if (owned != nullptr)
        text = std::move(*owned);
    else
        text.assign(bytes);
    // The three BOM bytes stay in the buffer and are skipped by ParseCsvInPlace, not erased.
    if (document.dialect.encoding == Encoding::utf8WithBom)
        skip = 3;
    const std::string_view utf8 = std::string_view(text).substr(skip);
    // Sniffing reads the view into `text`, which must happen before `text` is moved into the
    // parser on the next lines.
    document.dialect.separator = SniffSeparator(utf8);
    document.dialect.lineEnd = SniffLineEnd(utf8);
    document.table = ParseCsvInPlace(std::move(text), skip, document.dialect.separator);
    return document;
}

ListDocument ReadList(std::string_view bytes, std::string* owned, const std::string& sheetName) {
    if (bytes.empty())
        throw ListError("O ficheiro está vazio.");
    // Compound documents are checked before the ZIP signature, and none of them is read: the
    // message depends on whether an encryption stream is named.
    if (bytes.substr(0, CompoundSignature.size()) == CompoundSignature) {
        if (NamesEncryption(bytes))
            throw ListError("O livro está cifrado com uma palavra-passe; guarde-o sem "
                            "palavra-passe e abra-o de novo.");
        throw ListError("O livro está no formato antigo (.xls); guarde-o como XLSX ou ODS.");
    }
    ListDocument document;
    try {
        // Only the ZIP signature selects a workbook; every other file is treated as text, where a
        // NUL byte rejects it.
        document = bytes.substr(0, ZipSignature.size()) == ZipSignature
                       ? ReadWorkbook(bytes, sheetName)
                       : ReadText(bytes, owned);
    } catch (const std::invalid_argument&) {
        throw ListError("O livro está danificado: tem números onde não devia.");
    } catch (const std::out_of_range&) {
        throw ListError("O livro está danificado: tem números fora de medida.");
    } catch (const std::bad_alloc&) {
        throw ListError("Não há memória para ler esta lista.");
    }
    // The message is chosen by the document's format: text lists report no data lines, workbooks
    // name the empty sheet.
    if (document.table.RowCount() == 0)
        throw ListError(document.format == SourceFormat::csv
                            ? "O ficheiro não tem nenhuma linha com dados."
                            : "A folha «" + document.sheetName + "» está vazia.");
    return document;
}

} // namespace

ListDocument ReadListBytes(std::string_view bytes, const std::string& sheetName) {
    return ReadList(bytes, nullptr, sheetName);
}

ListDocument ReadListFile(const std::string& path, const std::string& sheetName) {
    std::string bytes = ReadWhole(path);
    const std::string_view view = bytes;
    // Passing the string lets ReadText move its buffer into the table instead of copying it;
    // `view` is not read after that move.
    return ReadList(view, &bytes, sheetName);
}

} // namespace lists

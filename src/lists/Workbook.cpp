#include "lists/Workbook.h"

#include "lists/ListError.h"

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <memory>
#include <new>

namespace lists {

namespace {

constexpr std::uint64_t MiB = 1024 * 1024;
constexpr std::uint64_t SmallestBudget = 64 * MiB;
constexpr std::uint64_t LargestBudget = 2048 * MiB;
constexpr std::uint64_t ExpansionFactor = 100;
constexpr std::uint64_t ReserveAtMost = 256 * MiB;

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

[[noreturn]] void Damaged() {
    throw ListError("O livro está danificado: o arquivo ZIP que o forma não se lê.");
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* decompressor) const {
        libdeflate_free_decompressor(decompressor);
    }
};

[[noreturn]] void Bomb() {
    throw ListError("O livro expande-se para muito mais do que o seu tamanho (uma bomba ZIP?); "
                    "não foi lido.");
}

// True for a deflated part whose sizes and checksum the archive declares: the parts every
// spreadsheet program writes.
bool InflatesWhole(const zip_stat_t& stat) {
    constexpr zip_uint64_t Declared =
        ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
    return (stat.valid & Declared) == Declared && stat.comp_method == ZIP_CM_DEFLATE;
}

// The part's compressed bytes as the archive holds them.
QByteArray CompressedBytes(zip_t* archive, const std::string& name, const zip_stat_t& stat) {
    std::unique_ptr<zip_file_t, FileCloser> file(
        zip_fopen(archive, name.c_str(), ZIP_FL_COMPRESSED));
    if (!file)
        Damaged();
    QByteArray compressed(static_cast<qsizetype>(stat.comp_size), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < compressed.size()) {
        const zip_int64_t read = zip_fread(file.get(), compressed.data() + got,
                                           static_cast<zip_uint64_t>(compressed.size() - got));
        if (read <= 0)
            Damaged();
        got += static_cast<qsizetype>(read);
    }
    return compressed;
}

// Inflates the part in one call into a buffer of exactly its declared size, several times
// faster than a stream a block at a time. A stream that would run past that size, or stops
// short of it, is a damaged archive, so the declared size (held to the budget before) bounds
// what is expanded; the checksum stands in for the one the stream would have tested.
QByteArray InflateWhole(zip_t* archive, const std::string& name, const zip_stat_t& stat) {
    const QByteArray compressed = CompressedBytes(archive, name, stat);
    const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor)
        throw std::bad_alloc();
    QByteArray content(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    const libdeflate_result result = libdeflate_deflate_decompress(
        decompressor.get(), compressed.constData(), static_cast<std::size_t>(compressed.size()),
        content.data(), static_cast<std::size_t>(content.size()), nullptr);
    if (result != LIBDEFLATE_SUCCESS ||
        libdeflate_crc32(0, content.constData(), static_cast<std::size_t>(content.size())) !=
            stat.crc)
        Damaged();
    return content;
}

} // namespace

std::uint64_t ExpandedBudgetFor(std::uint64_t archiveSize) {
    return std::clamp(archiveSize * ExpansionFactor, SmallestBudget, LargestBudget);
}

WorkbookArchive::WorkbookArchive(std::string_view bytes, std::uint64_t expandedBudget)
    : budgetLeft_(expandedBudget) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        Damaged();
    }
    archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    zip_error_fini(&error);
    if (archive_ == nullptr) {
        zip_source_free(source);
        Damaged();
    }
}

WorkbookArchive::~WorkbookArchive() {
    zip_discard(archive_);
}

bool WorkbookArchive::Has(const std::string& name) const {
    return zip_name_locate(archive_, name.c_str(), 0) >= 0;
}

QByteArray WorkbookArchive::Read(const std::string& name) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive_, name.c_str(), 0, &stat) != 0)
        throw ListError("O livro está danificado: falta-lhe a parte " + name + ".");
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        throw ListError("O livro está cifrado; guarde-o sem palavra-passe e abra-o de novo.");
    // The size the archive declares may lie; the bytes really read count as well.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > budgetLeft_)
        Bomb();
    if (InflatesWhole(stat)) {
        QByteArray content = InflateWhole(archive_, name, stat);
        budgetLeft_ -= stat.size;
        return content;
    }
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen(archive_, name.c_str(), 0));
    if (!file)
        Damaged();
    constexpr qsizetype Block = 1 << 16;
    QByteArray content;
    // The declared size, when it is believable, spares the copies of a growing buffer.
    if (stat.valid & ZIP_STAT_SIZE)
        content.reserve(static_cast<qsizetype>(std::min<std::uint64_t>(stat.size, ReserveAtMost)) +
                        Block);
    // Inflated straight into the part's buffer, a block at a time.
    for (;;) {
        const qsizetype had = content.size();
        content.resize(had + Block);
        const zip_int64_t got = zip_fread(file.get(), content.data() + had, Block);
        content.resize(had + static_cast<qsizetype>(std::max<zip_int64_t>(got, 0)));
        if (got < 0)
            Damaged();
        if (got == 0)
            break;
        if (static_cast<std::uint64_t>(got) > budgetLeft_)
            Bomb();
        budgetLeft_ -= static_cast<std::uint64_t>(got);
    }
    return content;
}

} // namespace lists

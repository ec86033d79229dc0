#include "lists/Workbook.h"

#include "lists/ListError.h"

#include <zip.h>

#include <algorithm>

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

[[noreturn]] void Bomb() {
    throw ListError("O livro expande-se para muito mais do que o seu tamanho (uma bomba ZIP?); "
                    "não foi lido.");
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

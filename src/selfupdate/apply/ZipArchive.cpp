/*
 * Extracts a ZIP archive with libzip in two passes. The first pass maps every entry name through
 * ContainedPath and fails before any folder or file is written if one would leave the target
 * folder. The second pass prepares each entry's folders and streams each file into a StagedFile,
 * which is committed with the stored modification time. The unique_ptr wrappers close open entries
 * and discard the archive on every return path.
 */
#include "selfupdate/apply/ZipArchive.h"

#include "selfupdate/apply/ContainedPath.h"
#include "selfupdate/apply/StagedFile.h"

#include <QDir>
#include <QFile>

#include <memory>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace selfupdate::apply {
namespace {

// zip_discard closes the archive without writing anything back, which suits an archive opened
// read-only.
struct ArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

// One checked entry: its libzip index, the contained path it goes to, and whether its name ended
// in "/" (a folder entry).
struct Planned {
    zip_uint64_t index = 0;
    QString path;
    bool folder = false;
};

ArchiveResult Failure(const QString& detail) {
    ArchiveResult result;
    result.detail = detail;
    return result;
}

// For entries made on Unix, the upper 16 bits of the external attributes hold the file mode, and
// any of the 0111 run bits counts. For example, mode 0100755 is stored as 0x81ED0000 and gives
// 0755 & 0111 != 0. Entries from other systems are always data.
bool StoredExecutable(zip_t* z, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(z, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0111) != 0;
}

// An invalid QDateTime when the time cannot be read or is not stored.
QDateTime StoredTime(zip_t* z, zip_uint64_t index) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(z, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_MTIME) == 0)
        return {};
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(stat.mtime));
}

// Copies in 64 KiB chunks until zip_fread reports 0. A negative read or a failed write returns
// false without committing the staged file.
bool CopyEntry(zip_t* z, zip_uint64_t index, StagedFile& staged) {
    const Entry entry(zip_fopen_index(z, index, 0));
    if (!entry)
        return false;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const zip_int64_t got =
            zip_fread(entry.get(), chunk.data(), static_cast<zip_uint64_t>(chunk.size()));
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!staged.write(QByteArrayView(chunk.constData(), static_cast<qsizetype>(got))))
            return false;
    }
}

} // namespace

ArchiveResult ExtractZip(const QString& archive, const QString& targetFolder) {
    int openError = 0;
    const Archive z(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &openError));
    if (!z)
        return Failure(QStringLiteral("not a ZIP archive (error %1)").arg(openError));
    // A negative count from libzip leaves the loop below empty.
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);

    // Every name is checked before anything is written.
    std::vector<Planned> entries;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(z.get(), index, ZIP_FL_ENC_GUESS);
        // A nameless entry becomes an empty name, and ContainedPath decides whether it is
        // accepted.
        const QString name = raw != nullptr ? QString::fromUtf8(raw) : QString();
        const auto path = ContainedPath(targetFolder, name);
        if (!path)
            return Failure(QStringLiteral("entry outside the target folder: %1").arg(name));
        entries.push_back({index, *path, name.endsWith(QLatin1Char('/'))});
    }
    // The target folder is made only after every name has passed, so a rejected archive leaves
    // nothing behind.
    if (!QDir().mkpath(targetFolder))
        return Failure(QStringLiteral("cannot create %1").arg(targetFolder));

    ArchiveResult result;
    for (const Planned& entry : entries) {
        // Appending "/." makes a folder entry's own path the folder of the probe, so
        // PrepareFoldersBelow creates that folder too.
        const QString probe = entry.folder ? entry.path + QStringLiteral("/.") : entry.path;
        if (!PrepareFoldersBelow(targetFolder, probe))
            return Failure(QStringLiteral("cannot create the folder of %1").arg(entry.path));
        if (entry.folder)
            continue;
        StagedFile staged(entry.path, StoredExecutable(z.get(), entry.index)
                                          ? StagedFile::NewMode::Executable
                                          : StagedFile::NewMode::Data);
        // Any failure stops the extraction. Files committed before it stay on disk but do not
        // appear in the returned Failure.
        if (!staged.isOpen() || !CopyEntry(z.get(), entry.index, staged))
            return Failure(QStringLiteral("cannot extract %1").arg(entry.path));
        if (!staged.commit(StoredTime(z.get(), entry.index)))
            return Failure(QStringLiteral("cannot put %1 in place").arg(entry.path));
        result.written.append(entry.path);
    }
    result.ok = true;
    return result;
}

} // namespace selfupdate::apply

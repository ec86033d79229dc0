/*
 * Unpacks a single cabinet through libmspack in two passes. First every entry name is turned into
 * a path inside the target folder; then each file is decompressed into a StagedFile beside its
 * target and committed with its stored time. Any failure returns at once with a detail and ok
 * false, and files committed earlier in the loop stay where they are.
 */
#include "selfupdate/apply/Cabinet.h"

#include "selfupdate/apply/ContainedPath.h"
#include "selfupdate/apply/MspackHandles.h"
#include "selfupdate/apply/StagedFile.h"

#include <QDir>
#include <QFile>

#include <vector>

namespace selfupdate::apply {
namespace {

QString EntryName(const mscabd_file& file) {
    // The UTF flag says the stored name is UTF-8. Without it, the bytes are read as Latin-1, one
    // character per byte.
    if ((file.attribs & MSCAB_ATTRIB_UTF_NAME) != 0)
        return QString::fromUtf8(file.filename);
    return QString::fromLatin1(file.filename);
}

QDateTime StoredTime(const mscabd_file& file) {
    // A zero DOS date reads back as day 0, month 0 (year 1980).
    if (file.date_d == 0 && file.date_m == 0 && file.time_h == 0 && file.time_m == 0 &&
        file.time_s == 0)
        return {};
    // Without a time zone, QDateTime takes the date and time as local time.
    return QDateTime(QDate(file.date_y, file.date_m, file.date_d),
                     QTime(file.time_h, file.time_m, file.time_s));
}

ArchiveResult Failure(const QString& detail) {
    ArchiveResult result;
    result.detail = detail;
    return result;
}

} // namespace

ArchiveResult ExtractCabinet(const QString& cabinet, const QString& targetFolder) {
    // A null system argument makes libmspack use its default file I/O.
    const CabDecompressor decompressor(mspack_create_cab_decompressor(nullptr));
    if (!decompressor)
        return Failure(QStringLiteral("cabinet decompressor unavailable"));
    const OpenCabinet open(decompressor.get(), cabinet);
    mscabd_cabinet* cab = open.get();
    if (cab == nullptr)
        return Failure(QStringLiteral("not a cabinet (error %1)")
                           .arg(decompressor->last_error(decompressor.get())));
    // A cabinet that continues into a previous or next file, or that libmspack has linked to
    // others, would need its siblings, so only standalone cabinets are accepted.
    if ((cab->flags & (MSCAB_HDR_PREVCAB | MSCAB_HDR_NEXTCAB)) != 0 || cab->next != nullptr)
        return Failure(QStringLiteral("cabinet sets are not supported"));

    // Every name is checked before anything is written.
    std::vector<std::pair<mscabd_file*, QString>> entries;
    for (mscabd_file* file = cab->files; file != nullptr; file = file->next) {
        // ContainedPath drops "." and empty parts, so "a\\.\\b.txt" becomes targetFolder/a/b.txt.
        // A ".." part or an absolute name fails the whole extraction.
        const auto path = ContainedPath(targetFolder, EntryName(*file));
        if (!path)
            return Failure(
                QStringLiteral("entry outside the target folder: %1").arg(EntryName(*file)));
        entries.emplace_back(file, *path);
    }
    if (!QDir().mkpath(targetFolder))
        return Failure(QStringLiteral("cannot create %1").arg(targetFolder));

    ArchiveResult result;
    for (const auto& [file, path] : entries) {
        // Folders are created per file at this point. A link or a non-folder in the way stops the
        // extraction.
        if (!PrepareFoldersBelow(targetFolder, path))
            return Failure(QStringLiteral("cannot create the folder of %1").arg(path));
        StagedFile staged(path, (file->attribs & MSCAB_ATTRIB_EXEC) != 0
                                    ? StagedFile::NewMode::Executable
                                    : StagedFile::NewMode::Data);
        if (!staged.isOpen())
            return Failure(QStringLiteral("cannot write beside %1").arg(path));
        const int error = decompressor->extract(
            decompressor.get(), file, QFile::encodeName(staged.temporaryPath()).constData());
        if (error != MSPACK_ERR_OK)
            return Failure(QStringLiteral("cannot extract %1 (error %2)").arg(path).arg(error));
        if (!staged.commit(StoredTime(*file)))
            return Failure(QStringLiteral("cannot put %1 in place").arg(path));
        result.written.append(path);
    }
    // ok is set only once every entry is in place. An empty cabinet succeeds with nothing written.
    result.ok = true;
    return result;
}

} // namespace selfupdate::apply

/*
 * Adapts the placing library's path-based calls to QString paths for download temporaries:
 * creating one, deleting one, checking a target's kind and moving a finished file into place.
 * Every path goes through Native, and creation and the move use the same umask-reduced mode.
 */
#include "selfupdate/download/TempFiles.h"

#include "placing/CopyFile.h"
#include "placing/ExclusiveFile.h"
#include "selfupdate/apply/StagedFile.h"

#include <QFile>

namespace selfupdate {
namespace {

// Uses Qt's file-name encoding, so the bytes match what the file system is given.
std::filesystem::path Native(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

unsigned DownloadMode() {
    return placing::platform::AfterUmask(0666);
}

} // namespace

QString CreateDownloadTempFile(const QString& folder, int* openFd) {
    if (folder.isEmpty())
        return {};
    try {
        placing::ExclusiveFile file =
            placing::CreateUniqueFile(Native(folder), "WUPD", ".tmp", DownloadMode());
        const QString path = QFile::decodeName(file.path().c_str());
        // Release hands the open descriptor over to the caller.
        if (openFd)
            *openFd = file.Release();
        return path;
    } catch (const std::exception&) {
        return {};
    }
}

bool DeleteFileIfPresent(const QString& path) {
    // An empty path means there is nothing to delete, and counts as gone.
    return path.isEmpty() || placing::platform::RemoveFile(Native(path));
}

bool IsReplaceableTarget(const QString& path) {
    using placing::platform::Kind;
    const Kind kind = placing::platform::KindOf(Native(path));
    return kind == Kind::missing || kind == Kind::regular || kind == Kind::link;
}

bool MoveIntoPlace(const QString& source, const QString& target) {
    placing::CopyOptions options;
    options.mode = DownloadMode();
    // Whether the existing target may be replaced is left to apply::MayReplace. The error code is
    // dropped, and only the result is returned.
    options.mayReplace = [&target] { return apply::MayReplace(target); };
    std::error_code error;
    return placing::MoveReplacing(Native(source), Native(target), options, error);
}

} // namespace selfupdate

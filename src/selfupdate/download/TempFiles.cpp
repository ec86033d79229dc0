#include "selfupdate/download/TempFiles.h"

#include "selfupdate/apply/ContainedPath.h"
#include "selfupdate/apply/StagedFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace selfupdate {

namespace {

// The process's umask, read once (reading it means setting it for a moment).
mode_t ProcessUmask() {
    static const mode_t mask = [] {
        const mode_t old = ::umask(022);
        ::umask(old);
        return old;
    }();
    return mask;
}

} // namespace

QString CreateDownloadTempFile(const QString& folder, int* openFd) {
    QByteArray pattern = QFile::encodeName(apply::WithSeparator(folder) + "WUPDXXXXXX.tmp");
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0)
        return {};
    ::fchmod(fd, static_cast<mode_t>(0666 & ~ProcessUmask()));
    if (openFd)
        *openFd = fd;
    else
        ::close(fd);
    return QFile::decodeName(pattern);
}

bool DeleteFileIfPresent(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (native.isEmpty() || ::lstat(native.constData(), &st) != 0)
        return errno == ENOENT || native.isEmpty();
    if (S_ISDIR(st.st_mode))
        return false;
    return ::unlink(native.constData()) == 0 || errno == ENOENT;
}

bool IsReplaceableTarget(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return true;
    return S_ISREG(st.st_mode) || S_ISLNK(st.st_mode);
}

bool MoveIntoPlace(const QString& source, const QString& target) {
    if (!apply::MayReplace(target))
        return false;
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    if (std::rename(from.constData(), to.constData()) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    const QString beside = CreateDownloadTempFile(QFileInfo(target).absolutePath());
    if (beside.isEmpty())
        return false;
    std::error_code ec;
    std::filesystem::copy_file(from.toStdString(), QFile::encodeName(beside).toStdString(),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec || std::rename(QFile::encodeName(beside).constData(), to.constData()) != 0) {
        DeleteFileIfPresent(beside);
        return false;
    }
    DeleteFileIfPresent(source);
    return true;
}

} // namespace selfupdate

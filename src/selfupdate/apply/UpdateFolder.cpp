#include "selfupdate/apply/UpdateFolder.h"

#include "selfupdate/apply/ContainedPath.h"
#include "selfupdate/apply/FolderAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace selfupdate::apply {
namespace {

constexpr char kPattern[] = "tessalune-update-XXXXXX";

QString MakeBelow(const QString& parent) {
    if (parent.isEmpty())
        return {};
    QByteArray pattern = QFile::encodeName(WithSeparator(parent) + QLatin1String(kPattern));
    // mkdtemp makes the folder exclusively, with mode 0700 whatever the umask allows more.
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return WithSeparator(QFile::decodeName(pattern));
}

bool SameFileSystem(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev;
}

bool OwnedAndClosed(const QString& path, bool folder) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    const bool kind = folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
    const mode_t others = folder ? 077 : 022;
    return kind && info.st_uid == ::geteuid() && (info.st_mode & others) == 0;
}

} // namespace

QString CreateUpdateFolder(const QString& parent, const QString& programFolder) {
    if (programFolder.isEmpty() || SameFileSystem(parent, programFolder) ||
        !FolderAcceptsNewFiles(programFolder))
        return MakeBelow(parent);
    const QString beside = MakeBelow(programFolder);
    return beside.isEmpty() ? MakeBelow(parent) : beside;
}

bool IsPrivateFolder(const QString& folder) {
    QString path = folder;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return OwnedAndClosed(path, true);
}

bool IsPrivateFile(const QString& file) {
    return OwnedAndClosed(file, false) && IsPrivateFolder(QFileInfo(file).absolutePath());
}

bool IsUpdateFolderName(const QString& folder) {
    QString path = folder;
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QString name = QFileInfo(path).fileName();
    const QString prefix = QString::fromLatin1(kPattern).chopped(6);
    return name.size() == prefix.size() + 6 && name.startsWith(prefix);
}

bool RemoveUpdateFolder(const QString& folder) {
    // removeRecursively removes a link inside without entering it.
    return folder.isEmpty() || !QFileInfo(folder).isDir() || QDir(folder).removeRecursively();
}

} // namespace selfupdate::apply

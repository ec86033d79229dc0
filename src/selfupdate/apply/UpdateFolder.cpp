#include "selfupdate/apply/UpdateFolder.h"

#include "placing/ExclusiveFile.h"
#include "placing/Platform.h"
#include "selfupdate/apply/ContainedPath.h"
#include "selfupdate/apply/FolderAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace selfupdate::apply {
namespace {

constexpr char kPattern[] = "tessalune-update-XXXXXX";

// The mark of a folder's holders: a lock file each holder keeps a shared lock on. Whoever can
// take it exclusively knows that nobody holds the folder any more. Hidden, as it is no file of
// the update's.
constexpr char kOwnerName[] = ".owner";
// A folder without its mark was made by a release before the mark, or its maker died between
// making it and marking it: it is taken for abandoned only once it is this old.
constexpr auto kUnmarkedGrace = std::chrono::minutes(10);

std::string Native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString Trimmed(const QString& folder) {
    QString path = folder;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// The locks this process holds on its folders, by folder.
struct Holds {
    std::mutex mutex;
    std::map<std::string, placing::platform::Handle> handles;
};

Holds& HeldFolders() {
    static Holds holds;
    return holds;
}

bool Hold(const QString& folder, placing::platform::Create create) {
    const std::string key = Native(Trimmed(folder));
    Holds& holds = HeldFolders();
    const std::lock_guard lock(holds.mutex);
    if (holds.handles.count(key) != 0)
        return true;
    const auto handle = placing::platform::TryLockFile(std::filesystem::path(key) / kOwnerName,
                                                       placing::platform::Lock::shared, create);
    if (handle == placing::platform::kNoHandle)
        return false;
    holds.handles.emplace(key, handle);
    return true;
}

void LetGo(const QString& folder) {
    Holds& holds = HeldFolders();
    const std::lock_guard lock(holds.mutex);
    const auto it = holds.handles.find(Native(Trimmed(folder)));
    if (it == holds.handles.end())
        return;
    placing::platform::CloseQuietly(it->second);
    holds.handles.erase(it);
}

QString MakeBelow(const QString& parent) {
    if (parent.isEmpty())
        return {};
    QByteArray pattern = QFile::encodeName(WithSeparator(parent) + QLatin1String(kPattern));
    // mkdtemp makes the folder exclusively, with mode 0700 whatever the umask allows more.
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    const QString folder = WithSeparator(QFile::decodeName(pattern));
    if (!Hold(folder, placing::platform::Create::yes)) {
        QDir(folder).removeRecursively();
        return {};
    }
    return folder;
}

// Whether the folder's mark shows that no live process holds it: its lock can be taken
// exclusively, or it has no mark and is old enough to have lost its maker long ago.
bool Abandoned(const QString& folder) {
    const std::filesystem::path owner = std::filesystem::path(Native(folder)) / kOwnerName;
    if (placing::platform::KindOf(owner) == placing::platform::Kind::missing) {
        struct stat info {};
        if (::lstat(Native(folder).c_str(), &info) != 0)
            return false;
        const auto made = std::chrono::system_clock::from_time_t(info.st_mtime);
        if (std::chrono::system_clock::now() - made <= kUnmarkedGrace)
            return false; // its maker may be about to mark it
        return QDir(folder).removeRecursively();
    }
    const auto handle = placing::platform::TryLockFile(owner, placing::platform::Lock::exclusive,
                                                       placing::platform::Create::no);
    if (handle == placing::platform::kNoHandle)
        return false;
    // The lock is held while the folder goes: nobody takes it up meanwhile.
    QDir(folder).removeRecursively();
    placing::platform::CloseQuietly(handle);
    return true;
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
    if (folder.isEmpty())
        return true;
    // removeRecursively removes a link inside without entering it.
    const bool removed = !QFileInfo(folder).isDir() || QDir(folder).removeRecursively();
    LetGo(folder);
    return removed;
}

bool HoldUpdateFolder(const QString& folder) {
    return IsPrivateFolder(folder) && Hold(folder, placing::platform::Create::no);
}

int RemoveStaleUpdateFolders(const QString& parent) {
    if (parent.isEmpty())
        return 0;
    int removed = 0;
    const QDir dir(parent);
    const QString prefix = QString::fromLatin1(kPattern).chopped(6);
    for (const QString& name :
         dir.entryList({prefix + QLatin1Char('*')},
                       QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QString folder = dir.filePath(name);
        // IsPrivateFolder: this user's, not a link, closed to everybody else.
        if (IsUpdateFolderName(folder) && IsPrivateFolder(folder) && Abandoned(folder))
            ++removed;
    }
    return removed;
}

} // namespace selfupdate::apply

/*
 * Keeps archive and list entries inside their target folder. ContainedPath breaks an entry into
 * parts and rejects any entry that could climb out. PrepareFoldersBelow then creates the folders
 * along the resulting "/"-joined path one at a time, checking each with lstat so that a link found
 * in place of a folder stops the write. WithSeparator joins folder and entry for both.
 */
#include "selfupdate/apply/ContainedPath.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace selfupdate::apply {
namespace {

bool IsSeparator(QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

bool HasDrive(const QString& entry) {
    // A form such as "C:x" names a path relative to the drive's current folder, so it is refused
    // as well.
    return entry.size() >= 2 && entry[1] == QLatin1Char(':') && entry[0].isLetter();
}

// 0: a folder (now), -1: something else is in the way.
int EnsureFolder(const QByteArray& native) {
    // lstat does not follow links, so a link to a folder reads as a link and is refused.
    struct stat info {};
    if (::lstat(native.constData(), &info) == 0)
        return S_ISDIR(info.st_mode) ? 0 : -1;
    if (errno != ENOENT)
        return -1;
    // EEXIST covers a folder created by someone else between the two calls, and the second lstat
    // confirms it is a real folder. The mode 0777 is narrowed by the process umask.
    if (::mkdir(native.constData(), 0777) == 0 || errno == EEXIST)
        return ::lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode) ? 0 : -1;
    return -1;
}

} // namespace

std::optional<QString> ContainedPath(const QString& folder, const QString& entry) {
    if (entry.isEmpty() || IsSeparator(entry.front()) || HasDrive(entry))
        return std::nullopt;
    QStringList parts;
    QString part;
    // The loop runs one position past the end so the last part is flushed like the others. For
    // example, "a\\./b" yields the parts a and b, giving folder/a/b.
    for (qsizetype i = 0; i <= entry.size(); ++i) {
        if (i < entry.size() && !IsSeparator(entry[i])) {
            part.append(entry[i]);
            continue;
        }
        if (part == QLatin1String(".."))
            return std::nullopt;
        if (!part.isEmpty() && part != QLatin1String("."))
            parts.append(part);
        part.clear();
    }
    // An entry made only of separators and dots, such as "./", names nothing and is refused.
    if (parts.isEmpty())
        return std::nullopt;
    return WithSeparator(folder) + parts.join(QLatin1Char('/'));
}

bool PrepareFoldersBelow(const QString& folder, const QString& path) {
    const QString base = WithSeparator(folder);
    if (!path.startsWith(base))
        return false;
    // Every part except the last is a folder; the last part is the file itself.
    const QStringList parts = path.mid(base.size()).split(QLatin1Char('/'));
    QString current = base;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        current += parts[i];
        if (EnsureFolder(QFile::encodeName(current)) != 0)
            return false;
        current += QLatin1Char('/');
    }
    return true;
}

QString WithSeparator(const QString& folder) {
    if (folder.isEmpty() || IsSeparator(folder.back()))
        return folder;
    return folder + QLatin1Char('/');
}

QString UpperExtension(const QString& fileName) {
    const qsizetype slash =
        std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot before the last separator belongs to a folder name, so "dir.v2/readme" has no
    // extension, while "a.cab" gives ".CAB".
    if (dot <= slash)
        return {};
    return fileName.mid(dot).toUpper();
}

} // namespace selfupdate::apply

// Real files for the tests of placing updates: folders, contents, modes and times, and archives
// made with the real tools (gcab) and library (libzip).
#pragma once

#include "support/TempFolder.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace testing_support {

inline QString Q(const std::filesystem::path& p) {
    return QFile::decodeName(QByteArray::fromStdString(p.string()));
}

inline mode_t ModeOf(const std::filesystem::path& p) {
    struct stat info {};
    return ::stat(p.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

inline QDateTime ModifiedOf(const std::filesystem::path& p) {
    struct stat info {};
    ::stat(p.c_str(), &info);
    return QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec);
}

// Runs gcab in `folder` so the names keep the relative paths given; true on success.
inline bool MakeCabinetWithGcab(const std::filesystem::path& folder, const std::string& cabinet,
                                const QStringList& names, bool compress) {
    QStringList arguments{QStringLiteral("-c")};
    if (compress)
        arguments << QStringLiteral("-z");
    arguments << QString::fromStdString(cabinet) << names;
    QProcess gcab;
    gcab.setWorkingDirectory(Q(folder));
    gcab.start(QStringLiteral("gcab"), arguments);
    return gcab.waitForFinished(30000) && gcab.exitStatus() == QProcess::NormalExit &&
           gcab.exitCode() == 0;
}

struct ZipEntry {
    std::string name;
    std::string content;
    mode_t unixMode = 0100644;
};

// A ZIP archive written with libzip; names are stored exactly as given.
bool MakeZip(const std::filesystem::path& archive, const std::vector<ZipEntry>& entries);

} // namespace testing_support

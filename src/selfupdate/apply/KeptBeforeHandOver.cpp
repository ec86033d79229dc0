/*
 * Records the prior content of each file the engine is about to replace or create, so the update
 * can be undone later. keep() notes each absolute target once. An absent target is noted with no
 * kept path, and any other target is copied into a folder that mkdtemp makes on first need. The
 * destructor deletes that folder unless release() was called.
 */
#include "selfupdate/apply/KeptBeforeHandOver.h"

#include "selfupdate/apply/KeptFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace selfupdate::apply {

KeptBeforeHandOver::KeptBeforeHandOver(QString temporaryFolder)
    : temporaryFolder_(std::move(temporaryFolder)) {}

KeptBeforeHandOver::~KeptBeforeHandOver() {
    if (!released_ && !folder_.isEmpty())
        QDir(folder_).removeRecursively();
}

bool KeptBeforeHandOver::makeFolder() {
    if (!folder_.isEmpty())
        return true;
    QByteArray pattern = QFile::encodeName(
        QDir(temporaryFolder_).filePath(QStringLiteral(".tessalune-anterior-XXXXXX")));
    if (::mkdtemp(pattern.data()) == nullptr)
        return false;
    folder_ = QFile::decodeName(pattern);
    return true;
}

bool KeptBeforeHandOver::keep(const QString& rawTarget) {
    const QString target = QFileInfo(rawTarget).absoluteFilePath();
    for (const KeptByEngine& file : files_) {
        if (file.target == target)
            return true; // the first keep holds the file as it was before the update
    }
    const QFileInfo info(target);
    if (!info.exists() && !info.isSymLink()) {
        files_.push_back({target, QString()});
        return true;
    }
    if (!makeFolder())
        return false;
    // Names follow position: with two files noted, the next copy is "3". Absent targets count too,
    // so a name never repeats.
    const QString kept = folder_ + QLatin1Char('/') + QString::number(files_.size() + 1);
    if (!KeepCopy(target, kept))
        return false;
    files_.push_back({target, kept});
    return true;
}

} // namespace selfupdate::apply

/*
 * Checks that the folder exists, then creates a uniquely named temporary file in it, which is
 * removed when the probe goes out of scope; whether that creation succeeds is the answer.
 */
#include "selfupdate/apply/FolderAccess.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace selfupdate::apply {

bool FolderAcceptsNewFiles(const QString& folder) {
    if (!QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".tessalune-probe-XXXXXX")));
    return probe.open(); // removed again when probe goes
}

} // namespace selfupdate::apply

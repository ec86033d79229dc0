// The outcome of unpacking an archive.
#pragma once

#include <QString>
#include <QStringList>

namespace selfupdate::apply {

struct ArchiveResult {
    bool ok = false;
    QString detail;      // why it failed, for logs and tests
    QStringList written; // paths of the files put in place, in archive order
};

} // namespace selfupdate::apply

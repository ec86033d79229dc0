// Remote path names of SFTP transfers.
#pragma once

#include <QByteArray>
#include <QString>

namespace selfupdate {

// The remote path of a file: "/" + name without a folder, folder + name when the folder ends
// in "/", folder + "/" + name otherwise ("/pub/" and "app.zip" give "/pub/app.zip").
QString RemotePath(const QString& folder, const QString& fileName);

// A path name in the server's code page: 65001 is UTF-8; other numbers are Windows (or,
// failing that, IBM) code pages. An unknown number falls back to UTF-8; characters the
// code page cannot show become "?".
QByteArray EncodeRemotePath(const QString& path, int codePage);

} // namespace selfupdate

/*
 * Joins SFTP folder and file names and turns path names into bytes in the server's code page.
 */
#include "selfupdate/transport/SftpPaths.h"

#include "selfupdate/core/Codepage.h"

#include <QStringEncoder>

namespace selfupdate {
namespace {

constexpr int kUtf8 = 65001;
constexpr int kWindowsLatin1 = 1252;

} // namespace

QString RemotePath(const QString& folder, const QString& fileName) {
    // No folder means the root: "" and "app.zip" give "/app.zip".
    if (folder.isEmpty())
        return QLatin1Char('/') + fileName;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + fileName;
    return folder + QLatin1Char('/') + fileName;
}

QByteArray EncodeRemotePath(const QString& path, int codePage) {
    // 1252 has its own encoder and does not go through the name lookup below.
    if (codePage == kWindowsLatin1)
        return EncodeWindows1252(path);
    if (codePage != kUtf8) {
        const QByteArray number = QByteArray::number(codePage);
        // For 850, "windows-850" is tried, then "IBM850"; the first name Qt can encode with wins.
        for (const QByteArray& name : {"windows-" + number, "IBM" + number}) {
            QStringEncoder encoder(name.constData());
            if (encoder.isValid())
                return encoder.encode(path);
        }
    }
    // Reached by 65001 and by any number that neither name matched.
    return path.toUtf8();
}

} // namespace selfupdate

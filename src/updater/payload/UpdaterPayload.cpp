/*
 * Writes the cabinet linked into the program to a folder, extracts the updater from it and makes
 * that file runnable by its owner alone. Any failed step gives an empty path.
 */
#include "updater/payload/UpdaterPayload.h"

#include "selfupdate/apply/Cabinet.h"
#include "selfupdate/apply/ContainedPath.h"
#include "selfupdate/apply/StagedFile.h"

#include <QFile>

// Generated from the built cabinet (EmbedBytes.cmake).
extern const unsigned char kUpdaterCabinetBytes[];
extern const unsigned long kUpdaterCabinetSize;

namespace updater {

QByteArrayView UpdaterCabinet() {
    // A view over the linked bytes; nothing is copied.
    return QByteArrayView(reinterpret_cast<const char*>(kUpdaterCabinetBytes),
                          static_cast<qsizetype>(kUpdaterCabinetSize));
}

QString ExtractUpdaterTo(const QString& tempFolder) {
    const QString folder = selfupdate::apply::WithSeparator(tempFolder);
    const QString cabinet = folder + QLatin1String(kUpdaterCabinetName);
    {
        // The inner scope ends the StagedFile before extraction opens the cabinet it committed.
        selfupdate::apply::StagedFile out(cabinet);
        if (!out.write(UpdaterCabinet()) || !out.commit())
            return {};
    }
    const bool extracted = selfupdate::apply::ExtractCabinet(cabinet, folder).ok;
    // Removed whether or not extraction succeeded, so no cabinet stays in the folder.
    QFile::remove(cabinet);
    const QString updater = folder + QLatin1String(kUpdaterFileName);
    if (!extracted)
        return {};
    // Runnable by its owner alone, whatever the umask let the extraction give it.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::WriteUser |
                           QFileDevice::ExeUser;
    if (!QFile::setPermissions(updater, ownerOnly))
        return {};
    return updater;
}

} // namespace updater

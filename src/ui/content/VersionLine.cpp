/*
 * Formats a file-version record as dotted major, minor and release plus a build number, and puts
 * the Portuguese word for version before it.
 */
#include "ui/content/VersionLine.h"

namespace content {

QString VersionString(const version::tfvi& fileVersion) {
    return QStringLiteral("%1.%2.%3, build %4")
        .arg(version::Major(fileVersion))
        .arg(version::Minor(fileVersion))
        .arg(version::Release(fileVersion))
        .arg(version::Build(fileVersion));
}

QString VersionLine(const version::tfvi& fileVersion) {
    return QStringLiteral("Versão ") + VersionString(fileVersion);
}

} // namespace content

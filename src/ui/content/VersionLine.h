// The version line of the about dialog: "Versão 1.0.0, build 83".
#pragma once

#include "version/VersionRecord.h"

#include <QString>

namespace content {

// major.minor.release ", build " build, in decimal without padding.
QString VersionString(const version::tfvi& fileVersion);

// "Versão " followed by the version string.
QString VersionLine(const version::tfvi& fileVersion);

} // namespace content

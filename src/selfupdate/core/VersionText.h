// Version texts of control files ("2.6.5.1" or "2,6,5,1") and their rendering.
#pragma once

#include "version/VersionRecord.h"

#include <QString>

namespace selfupdate {

// Up to four numbers separated by commas (when the text has a comma) or dots, each taken
// modulo 65536. A single number n gives {n << 16, 0}. A text that is not a number gives the
// empty version. With four parts whose last is not a number (text after a fourth
// separator counts as such) versionls stays 0xFFFFFFFF. In two- and three-part texts a
// part that is not a number reads as 0. Blanks around parts are ignored.
version::tfvi ParseVersionText(const QString& text);

// "major.minor.release.build" in decimal; the empty version is 65535.65535.65535.65535.
QString VersionToText(const version::tfvi& v);

// True when either word is 0xFFFFFFFF: such a version is unknown for every comparison.
bool HasUnknownWord(const version::tfvi& v);

} // namespace selfupdate

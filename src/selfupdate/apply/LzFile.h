// Files compressed in the LZ "SZDD" format (the one of the classic compress tool).
#pragma once

#include <QString>

namespace selfupdate::apply {

// The name an LZ-compressed file expands to: a last character "_" is replaced by the
// character stored in the file's header (lower-cased when the name has lower-case letters and
// no upper-case ones), or dropped when none is stored; any other name stays as it is.
QString LzExpandedName(const QString& compressedName, char storedCharacter);

struct LzResult {
    enum Kind { Expanded, NotCompressed, Failed } kind = Failed;
    QString outputPath; // the file now in the destination folder
};

// Puts `source` into destinationFolder: expanded under its expanded name when it is an LZ
// file, otherwise copied under its own name (nothing happens when it already lies there, so
// a file that is not compressed always stays intact). The result is written beside its target
// and renamed into place; the source is never changed.
LzResult ExpandOrCopy(const QString& source, const QString& destinationFolder);

} // namespace selfupdate::apply

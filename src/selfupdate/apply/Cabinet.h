// Cabinet extraction.
#pragma once

#include "selfupdate/apply/ArchiveResult.h"

#include <QString>

namespace selfupdate::apply {

// Extracts every file of the cabinet into targetFolder (created when missing) under the
// relative path stored for it; each file takes the stored date and time (local time), or keeps
// the current time when both stored values are zero. Fails when the file is not a single
// cabinet, when any entry would leave targetFolder (then nothing at all is written), or when
// a file cannot be decompressed or put in place. Each file is written beside its target and
// renamed into place; a new file stored as executable gets its run bits.
ArchiveResult ExtractCabinet(const QString& cabinet, const QString& targetFolder);

} // namespace selfupdate::apply

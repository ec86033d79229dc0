// ZIP extraction.
#pragma once

#include "selfupdate/apply/ArchiveResult.h"

#include <QString>

namespace selfupdate::apply {

// Extracts every entry of the ZIP archive into targetFolder (created when missing) under its
// stored relative path, keeping stored modification times. Fails when the file is not a ZIP
// archive, when any entry would leave targetFolder (then nothing at all is written), or when
// an entry cannot be read or put in place. Each file is written beside its target and renamed
// into place; a new file stored with a run bit (Unix archives) gets its run bits.
ArchiveResult ExtractZip(const QString& archive, const QString& targetFolder);

} // namespace selfupdate::apply

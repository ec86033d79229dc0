// Temporary download files and the safe replacement of a target by a finished download, on the
// placing library.
#pragma once

#include <QString>

namespace selfupdate {

// Creates a new empty file "WUPD<unique>.tmp" in folder, exclusively and never through a link;
// the empty text when that fails. The file gets 0666 less the process's umask, as it becomes
// the downloaded file, never the mode of anything that was there. With openFd the file stays
// open for writing and its descriptor is handed over.
QString CreateDownloadTempFile(const QString& folder, int* openFd = nullptr);

// Deletes the file (or symbolic link) path; true when it is gone or never existed. A folder
// is never deleted.
bool DeleteFileIfPresent(const QString& path);

// Whether path may be replaced by a downloaded file: it does not exist, or it is a file or a
// symbolic link (a folder in its place is never removed).
bool IsReplaceableTarget(const QString& path);

// Moves source to target in one step, replacing a file already there, so the old target stays
// whole until the new one is in place. Falls back to copy-and-rename beside the target when the
// two lie on different file systems.
bool MoveIntoPlace(const QString& source, const QString& target);

} // namespace selfupdate

// Temporary download files and the safe replacement of a target by a finished download.
#pragma once

#include <QString>

namespace selfupdate {

// Creates a new empty file "WUPD<unique>.tmp" in folder; the empty text when that fails.
// With openFd the file stays open for writing and its descriptor is handed over: writing
// through it (instead of reopening with truncation) keeps file systems from flushing the
// whole file when it is closed.
QString CreateDownloadTempFile(const QString& folder, int* openFd = nullptr);

// Deletes path; true when it is gone (or never existed).
bool DeleteFileIfPresent(const QString& path);

// Deletes path after making it writable again, for targets marked read-only.
bool DeleteAfterClearingAttributes(const QString& path);

// Moves source to target (which must not exist); falls back to copy-and-delete when the two
// lie on different file systems, copying beside the target first so the move stays whole.
bool MoveIntoPlace(const QString& source, const QString& target);

// Appends "/" to a non-empty folder name that ends in neither "/" nor "\".
QString WithTrailingSeparator(const QString& folder);

} // namespace selfupdate

// Whether files can be placed in a folder before an update starts: a program installed by
// another user, or on a read-only medium, learns it before anything is downloaded.
#pragma once

#include <QString>

namespace selfupdate::apply {

// True when a new file can be created in folder (and so an existing one replaced by rename).
// Permission bits alone would not do: they say nothing of a read-only file system, and
// everything is allowed to the administrator.
bool FolderAcceptsNewFiles(const QString& folder);

} // namespace selfupdate::apply

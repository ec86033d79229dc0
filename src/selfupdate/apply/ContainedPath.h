// Where an archive entry or an updater list entry may be written: only below its folder.
#pragma once

#include <QString>
#include <optional>

namespace selfupdate::apply {

// The entry's path below `folder`, with "\" and "/" both taken as separators and empty and
// "." parts dropped; nothing when the entry is empty, absolute ("/x", "\x", a drive such as
// "C:x") or has a ".." part, so that no entry can name a file outside `folder`.
std::optional<QString> ContainedPath(const QString& folder, const QString& entry);

// Creates the folders between `folder` (which must exist) and the file `path` below it.
// Refuses (false) when one of them exists as a symbolic link or as something other than a
// folder: a link planted inside the target could otherwise lead the write outside it.
bool PrepareFoldersBelow(const QString& folder, const QString& path);

// `folder` with a "/" appended when it is not empty and ends in neither "/" nor "\".
QString WithSeparator(const QString& folder);

// The upper-cased extension with its dot (".CAB"), or the empty text.
QString UpperExtension(const QString& fileName);

} // namespace selfupdate::apply

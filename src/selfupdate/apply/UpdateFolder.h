// The folder an update works in: made fresh for each update, private to the user (mode 0700),
// so nothing another user planted in the shared temporary folder is ever downloaded over,
// placed, run or followed. The control file's downloads, the components, upd and the hand-over
// file all live in it, and it goes when the update ends.
#pragma once

#include <QString>

namespace selfupdate::apply {

// Makes a new private folder ("tessalune-update-XXXXXX", a trailing separator) below `parent`
// when it lies on the file system of `programFolder` (so every placement is one rename);
// otherwise below `programFolder` itself when that takes new files, and below `parent` when it
// does not (placements then copy beside their targets). Empty when no folder could be made.
QString CreateUpdateFolder(const QString& parent, const QString& programFolder);

// Whether `folder` is a folder of this user's that nobody else can enter or write: not a link,
// owned by the effective user, no permission bits for group or others. upd trusts nothing
// handed over in any other.
bool IsPrivateFolder(const QString& folder);

// Whether `file` is a plain file (not a link, FIFO or device) owned by the effective user that
// nobody else can write, inside a private folder.
bool IsPrivateFile(const QString& file);

// Whether `folder` is named as CreateUpdateFolder names its folders.
bool IsUpdateFolderName(const QString& folder);

// Removes the folder and everything in it (links are removed, never followed).
bool RemoveUpdateFolder(const QString& folder);

} // namespace selfupdate::apply

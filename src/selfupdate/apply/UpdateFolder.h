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
// does not (placements then copy beside their targets). Empty when no folder could be made. The
// folder is held (HoldUpdateFolder) by this process until it is removed or the process ends.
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

// Removes the folder and everything in it (links are removed, never followed), and lets go of
// it (HoldUpdateFolder).
bool RemoveUpdateFolder(const QString& folder);

// A folder in use is held: the process that made it holds it from then on, upd holds the one
// it was handed from its start (before the program that made it ends). A holder that dies lets
// go with it. False when `folder` has no mark of its owner to hold.
bool HoldUpdateFolder(const QString& folder);

// Removes what killed updates left below `parent` (not deeper): this user's private update
// folders that nobody holds. Another user's folder, a link, a folder still held, and anything
// not named as an update folder stay. Returns how many were removed.
int RemoveStaleUpdateFolders(const QString& parent);

} // namespace selfupdate::apply

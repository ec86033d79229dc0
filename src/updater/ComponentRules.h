// What the updater does with one component name, by the first rule that matches:
//  1. a name ending in "_NEW" (any case) replaces the file of the name without it;
//  2. ".INF": a list of further names, each with its own target folder;
//  3. ".PAT": a patch, left alone (this program has no patcher);
//  4. ".CAB" and 5. ".ZIP": archives extracted into the target folder, then deleted;
//  6. ".EXE": a program run hidden and waited for, then deleted;
//  7. anything else: copied into the target folder, expanded when LZ-compressed.
// Every file is written beside its target and renamed into place; a replaced file keeps its
// permission bits. A name that is absolute or climbs out with ".." is refused.
#pragma once

#include "updater/UpdaterLog.h"

#include <QString>

#include <functional>
#include <optional>

namespace updater {

// The folders of the target tokens of list files.
struct ListFolders {
    QString win;
    QString app; // the updater's current folder: the program's
    QString sys;
    QString tmp;
    QString pf;
};
ListFolders DefaultListFolders(const QString& currentFolder);

// A list file's target: {WIN}, {APP}, {SYS}, {TMP} and {PF} (any case) replaced by their
// folders, a relative rest taken below `relativeTo`, a trailing separator ensured. Nothing
// when the text as written is absolute or has a ".." part.
std::optional<QString> ConvertListTarget(const QString& text, const ListFolders& folders,
                                         const QString& relativeTo);

struct RuleContext {
    const UpdaterLog& log;
    ListFolders folders;
    // Whether the file `name` at `path` is one this update downloaded, with the digest it had
    // then; anything else in the source folder is left alone. Unset: every file is.
    std::function<bool(const QString& name, const QString& path)> handedOver = {};
};

// Processes `name` from sourceFolder into targetFolder (both with a trailing separator). False
// when a file could not be placed (the caller puts the update back); a name that was not
// handed over is skipped and counts as done.
bool ProcessComponent(const QString& name, const QString& sourceFolder, const QString& targetFolder,
                      const RuleContext& context, int depth = 0);

} // namespace updater

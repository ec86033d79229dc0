// The companion updater's main sequence.
#pragma once

#include <QStringList>

namespace updater {

// Waits for the process to end, takes the hand-over file, finishes an interrupted update,
// applies the components in order from the source folder to the current folder (keeping what
// they replace), lets the program named in the hand-over prove itself with --self-test and
// starts the program again. Returns the exit status: 0 (failures of single files only reach
// the log), kUpdaterRolledBack when the new program failed and the old files are back, 1 when
// an earlier rollback could not be finished and nothing was placed.
int RunUpdater(const QStringList& arguments);

} // namespace updater

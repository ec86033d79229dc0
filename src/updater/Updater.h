// The companion updater's main sequence.
#pragma once

#include <QStringList>

namespace updater {

// Waits for the process to end, takes the hand-over file, applies the components in order
// from the source folder to the current folder and starts the program again. Returns the
// exit status (always 0: failures only reach the log).
int RunUpdater(const QStringList& arguments);

} // namespace updater

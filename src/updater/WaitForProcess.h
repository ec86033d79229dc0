// Waiting, without a time limit, for a process that is not our child to end.
#pragma once

#include <QtGlobal>

namespace updater {

// Returns once the process with this id has ended (at once when there is none). A process that
// has ended but not yet been reaped by its parent counts as ended.
void WaitForProcessEnd(qint64 processId);

} // namespace updater

// Runs one tessalune-update command on an engine with the program's configuration, printing
// every status report as a log line without its date.
#pragma once

#include "cli/update/UpdateCommandLine.h"

#include <QTextStream>

namespace updatecli {

inline constexpr int kExitNewVersionOrFetched = 0;
inline constexpr int kExitNoneOrFailed = 1;
inline constexpr int kExitUsageOrConfiguration = 2;

// Relative paths and local control-file addresses resolve against the current directory.
int RunUpdateCommand(const UpdateCommand& command, QTextStream& out, QTextStream& err);

} // namespace updatecli

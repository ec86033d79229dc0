// Files that belong to one installation and never to a release: what a person's program wrote
// beside itself (its settings), what its updates kept or left behind, and their logs. A release
// folder copied from a used installation holds them too; publishing them would hand the
// publisher's settings to every user.
#pragma once

#include <string_view>

namespace selfupdate {

// controlo.ini or controlo.dat, in any letter case: the program's settings, which an update
// never replaces whatever a control file names.
bool IsProgramSettingsFile(std::string_view fileName);

// `relativePath` ("/" separated, below the release folder) names something of one installation:
// the settings, the update state and its lock, logs, the hand-over file, "_NEW" copies and
// temporary downloads of an update, temporary files of a write, and anything in or named by a
// hidden entry (".anterior" keeps the files an update replaced).
bool IsPerInstallationFile(std::string_view relativePath);

} // namespace selfupdate

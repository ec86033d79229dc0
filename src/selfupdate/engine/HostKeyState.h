// Where the engine remembers the host key of its SFTP server: the value `SftpHostKey` of the
// local update state, in the engine's own section (OwnStateEntry), so a program that keeps no
// update state, like this one, still refuses a server whose key has changed.
#pragma once

#include "selfupdate/transport/HostKeyStore.h"

#include <memory>

namespace selfupdate {

struct TLastURLEntry;

inline constexpr const char* kHostKeyValue = "SftpHostKey";

// A store over that value; safe to use from the transfer thread.
std::shared_ptr<HostKeyStore> HostKeysOf(const TLastURLEntry& lastUrlEntry);

} // namespace selfupdate

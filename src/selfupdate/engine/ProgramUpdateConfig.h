// This program's own engine configuration: where its control file lives and how long a
// start-up check may wait for the server.
#pragma once

#include <QString>

namespace selfupdate {

class TUpdateEngine;

// Connect and receive time-outs of the program's checks: a server that refuses, never
// answers or never completes the connection gives "no update" within a few seconds.
inline constexpr int kProgramConnectTimeOutMs = 3000;
inline constexpr int kProgramReceiveTimeOutMs = 3000;
// A whole version check (connection, control file, what's new) ends within this, whatever the
// server does: one trickling a byte now and then never trips the receive time-out.
inline constexpr int kProgramCheckTimeOutMs = 10000;

// The control-file address: $TESSALUNE_UPDATE_URL when set and not empty, else the address
// chosen at build time (CMake cache variable TESSALUNE_UPDATE_URL).
QString ProgramControlFileUrl();
QString BuiltInControlFileUrl();

// Sets the engine up as the program uses it: HTTP, the control-file address, the time-outs and
// the bound of a whole check, the progress window, cabinet extraction; logging off. While an
// OfflineProgramUpdates lives, the engine gets no address and opens no connection instead, so
// every check answers "no update" at once.
void ApplyProgramUpdateConfig(TUpdateEngine& engine);

// A run that must reach no server (the program's self-test), for engines configured meanwhile.
class OfflineProgramUpdates {
public:
    OfflineProgramUpdates();
    ~OfflineProgramUpdates();
    OfflineProgramUpdates(const OfflineProgramUpdates&) = delete;
    OfflineProgramUpdates& operator=(const OfflineProgramUpdates&) = delete;
};

} // namespace selfupdate

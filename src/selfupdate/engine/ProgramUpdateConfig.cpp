/*
 * Configures the program's update engine and offers a scoped guard that takes engines offline.
 * OfflineProgramUpdates raises and lowers a process-wide counter that ApplyProgramUpdateConfig
 * reads, so only engines configured while a guard lives lose their address.
 */
#include "selfupdate/engine/ProgramUpdateConfig.h"

#include "selfupdate/engine/UpdateEngine.h"

#ifndef TESSALUNE_UPDATE_PUBLIC_KEY_DEFAULT
#define TESSALUNE_UPDATE_PUBLIC_KEY_DEFAULT ""
#endif
#ifndef TESSALUNE_UPDATE_URL_DEFAULT
#define TESSALUNE_UPDATE_URL_DEFAULT "http://127.0.0.1:8080/wuTestWU/TestWU.INF"
#endif

#include <atomic>

namespace selfupdate {

namespace {

// A count, so overlapping guards keep engines offline until the last ends.
std::atomic<int> offlineScopes{0};

} // namespace

OfflineProgramUpdates::OfflineProgramUpdates() {
    ++offlineScopes;
}

OfflineProgramUpdates::~OfflineProgramUpdates() {
    --offlineScopes;
}

QString BuiltInControlFileUrl() {
    return QStringLiteral(TESSALUNE_UPDATE_URL_DEFAULT);
}

QString ProgramControlFileUrl() {
    // Trimmed first, so a value of blanks falls back to the built-in address.
    const QString fromEnvironment = qEnvironmentVariable("TESSALUNE_UPDATE_URL").trimmed();
    return fromEnvironment.isEmpty() ? BuiltInControlFileUrl() : fromEnvironment;
}

void ApplyProgramUpdateConfig(TUpdateEngine& engine) {
    engine.URL = ProgramControlFileUrl();
    engine.UpdateType = httpUpdate;
    engine.TimeOut = kProgramConnectTimeOutMs;
    engine.ReceiveTimeOut = kProgramReceiveTimeOutMs;
    engine.CheckTimeOut = kProgramCheckTimeOutMs;
    engine.ShowDownloadProgress = true;
    engine.ExtractCAB = true;
    engine.Logging = false;
    engine.SignatureCheck = false;
    engine.Signature = QStringLiteral("Tessalune");
    engine.PublicKeys = QStringLiteral(TESSALUNE_UPDATE_PUBLIC_KEY_DEFAULT);
    // Checked last, so it overrides the address set above.
    if (offlineScopes.load() > 0) {
        engine.URL.clear();
        engine.UpdateConnect = wucNone;
    }
}

} // namespace selfupdate

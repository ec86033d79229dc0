/*
 * Backs the SFTP host-key store with one named value in the engine's own update-state section.
 */
#include "selfupdate/engine/HostKeyState.h"

#include "selfupdate/check/UpdateState.h"
#include "selfupdate/engine/UpdateEngine.h"

namespace selfupdate {

std::shared_ptr<HostKeyStore> HostKeysOf(const TLastURLEntry& lastUrlEntry) {
    // Both closures hold the shared state, so it lives as long as the returned store.
    auto state = std::make_shared<UpdateState>(OwnStateEntry(lastUrlEntry));
    const QString name = QString::fromLatin1(kHostKeyValue);
    return std::make_shared<SingleValueHostKeyStore>(
        [state, name] { return state->read(name); },
        [state, name](const QString& value) { return state->write(name, value); });
}

} // namespace selfupdate

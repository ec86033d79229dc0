/*
 * Defaults for transports without sessions: connect and setFolder succeed without doing anything,
 * and remoteSize gives the size as unknown (-1).
 */
#include "selfupdate/transport/Transport.h"

namespace selfupdate {

TransportError Transport::connect(const QString&, const QString&, const CallLimits&) {
    return {};
}

TransportError Transport::setFolder(const QString&, const CallLimits&) {
    return {};
}

TransportError Transport::remoteSize(const QString&, std::int64_t& size, const CallLimits&) {
    size = -1;
    return {};
}

} // namespace selfupdate

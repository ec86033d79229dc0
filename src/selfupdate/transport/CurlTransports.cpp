/*
 * Builds the FTP transport for CurlProtocol::ftp and the HTTP transport for any other value.
 * Started gives null instead of a transport whose valid() is false, so callers need only test for
 * null.
 */
#include "selfupdate/transport/CurlTransports.h"

#include "selfupdate/transport/FtpTransport.h"
#include "selfupdate/transport/HttpTransport.h"

namespace selfupdate {

namespace {

template <typename T>
std::shared_ptr<Transport> Started(const TransportSettings& settings) {
    auto transport = std::make_shared<T>(settings);
    if (!transport->valid())
        return nullptr;
    return transport;
}

} // namespace

std::shared_ptr<Transport> NewCurlTransport(CurlProtocol protocol,
                                            const TransportSettings& settings) {
    return protocol == CurlProtocol::ftp ? Started<FtpTransport>(settings)
                                         : Started<HttpTransport>(settings);
}

} // namespace selfupdate

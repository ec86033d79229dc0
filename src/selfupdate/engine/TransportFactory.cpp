/*
 * Maps each UpdateType to its transport's traits and to a new transport instance, with HTTP as the
 * fallback for any other value.
 */
#include "selfupdate/engine/TransportFactory.h"

#include "selfupdate/transport/CurlTransports.h"
#include "selfupdate/transport/FtpTransport.h"
#include "selfupdate/transport/HttpTransport.h"
#include "selfupdate/transport/LocalFileTransport.h"
#include "selfupdate/transport/SftpTransport.h"

namespace selfupdate {

TransportTraits TraitsOf(TUpdateType type) {
    switch (type) {
    case fileUpdate:
        return LocalFileTransport::Traits();
    case ftpUpdate:
        return FtpTransport::Traits();
    case sftpUpdate:
        return SftpTransport::Traits();
    case httpUpdate:
        // httpUpdate and any value outside the enumeration fall through to the HTTP traits below.
        break;
    }
    return HttpTransport::Traits();
}

std::shared_ptr<Transport> MakeTransport(TUpdateType type, const TransportSettings& settings) {
    switch (type) {
    case fileUpdate:
        return std::make_shared<LocalFileTransport>();
    case ftpUpdate:
        // FTP and HTTP share NewCurlTransport with different protocols; SFTP and local files have
        // their own classes.
        return NewCurlTransport(CurlProtocol::ftp, settings);
    case sftpUpdate:
        return std::make_shared<SftpTransport>(settings);
    case httpUpdate:
        break;
    }
    return NewCurlTransport(CurlProtocol::http, settings);
}

} // namespace selfupdate

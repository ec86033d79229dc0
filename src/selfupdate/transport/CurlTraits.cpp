// What the libcurl transports offer, apart from their code: the engine asks it before any
// transfer, when the program has not loaded its network module (CurlTransports.h) yet.
#include "selfupdate/transport/FtpTransport.h"
#include "selfupdate/transport/HttpTransport.h"

namespace selfupdate {

TransportTraits HttpTransport::Traits() {
    TransportTraits traits;
    traits.httpAnswers = true;
    return traits;
}

TransportTraits FtpTransport::Traits() {
    TransportTraits traits;
    traits.session = true;
    traits.ftpControl = true;
    return traits;
}

} // namespace selfupdate

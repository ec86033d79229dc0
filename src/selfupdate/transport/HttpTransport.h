// HTTP and HTTPS (and addresses of other schemes libcurl may be given, limited to FTP) through
// one connection of the engine. Opening a file sends the request and waits for the answer; its
// status and length are known before the body is read.
#pragma once

#include "selfupdate/transport/CurlConnection.h"
#include "selfupdate/transport/Transport.h"

namespace selfupdate {

class HttpTransport : public Transport {
public:
    explicit HttpTransport(const TransportSettings& settings) : connection_(settings) {}

    bool valid() const { return connection_.valid(); }
    static TransportTraits Traits();
    TransportTraits traits() const override { return Traits(); }
    OpenResult open(const OpenRequest& request, const CallLimits& limits) override;
    ReadResult read(ByteSink& sink, std::int64_t maxBytes, const CallLimits& limits) override;
    void close() override;

private:
    CurlConnection connection_;
};

} // namespace selfupdate

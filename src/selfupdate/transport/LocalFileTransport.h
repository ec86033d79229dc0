// A copy from a local or network path. Only regular files are read: a device, FIFO, socket or
// folder is refused at once instead of blocking or reading without end.
#pragma once

#include "selfupdate/transport/Transport.h"

namespace selfupdate {

class LocalFileTransport : public Transport {
public:
    LocalFileTransport() = default;
    ~LocalFileTransport() override;

    static TransportTraits Traits();
    TransportTraits traits() const override { return Traits(); }
    OpenResult open(const OpenRequest& request, const CallLimits& limits) override;
    ReadResult read(ByteSink& sink, std::int64_t maxBytes, const CallLimits& limits) override;
    void close() override;

private:
    int fd_ = -1;
};

} // namespace selfupdate

#include "selfupdate/engine/TransportFactory.h"

#include "selfupdate/transport/FtpTransport.h"
#include "selfupdate/transport/HttpTransport.h"
#include "selfupdate/transport/LocalFileTransport.h"

namespace selfupdate {

namespace {

// SFTP is one more implementation to come; until then its connection is refused with a reason.
class UnavailableTransport : public Transport {
public:
    TransportTraits traits() const override {
        TransportTraits traits;
        traits.session = true;
        return traits;
    }
    TransportError connect(const QString&, const QString&, const CallLimits&) override {
        return refusal();
    }
    OpenResult open(const OpenRequest&, const CallLimits&) override { return {refusal(), 0, -1}; }
    ReadResult read(ByteSink&, std::int64_t, const CallLimits&) override { return {refusal(), 0}; }
    void close() override {}

private:
    static TransportError refusal() {
        return {transport_code::kUnsupportedProtocol, QStringLiteral("Unsupported protocol")};
    }
};

template <typename T>
std::shared_ptr<Transport> Started(const TransportSettings& settings) {
    auto transport = std::make_shared<T>(settings);
    if (!transport->valid())
        return nullptr;
    return transport;
}

} // namespace

TransportTraits TraitsOf(TUpdateType type) {
    switch (type) {
    case fileUpdate:
        return LocalFileTransport::Traits();
    case ftpUpdate:
        return FtpTransport::Traits();
    case sftpUpdate:
        return UnavailableTransport().traits();
    case httpUpdate:
        break;
    }
    return HttpTransport::Traits();
}

std::shared_ptr<Transport> MakeTransport(TUpdateType type, const TransportSettings& settings) {
    switch (type) {
    case fileUpdate:
        return std::make_shared<LocalFileTransport>();
    case ftpUpdate:
        return Started<FtpTransport>(settings);
    case sftpUpdate:
        return std::make_shared<UnavailableTransport>();
    case httpUpdate:
        break;
    }
    return Started<HttpTransport>(settings);
}

} // namespace selfupdate

// FTP through libcurl: a login per connection (kept by the connection between requests), a
// folder changed once, the size of a file asked before it is read, binary reads.
#pragma once

#include "selfupdate/transport/CurlConnection.h"
#include "selfupdate/transport/Transport.h"

namespace selfupdate {

class FtpTransport : public Transport {
public:
    explicit FtpTransport(const TransportSettings& settings)
        : settings_(settings), connection_(settings) {}

    bool valid() const { return connection_.valid(); }
    static TransportTraits Traits();
    TransportTraits traits() const override { return Traits(); }
    TransportError connect(const QString& user, const QString& password,
                           const CallLimits& limits) override;
    TransportError setFolder(const QString& folder, const CallLimits& limits) override;
    TransportError remoteSize(const QString& address, std::int64_t& size,
                              const CallLimits& limits) override;
    OpenResult open(const OpenRequest& request, const CallLimits& limits) override;
    ReadResult read(ByteSink& sink, std::int64_t maxBytes, const CallLimits& limits) override;
    void close() override;
    QString lastServerText() const override { return connection_.lastServerLine(); }

    // The address of name in folder on the configured host; folders from the root are kept.
    QByteArray addressOf(const QString& folder, const QString& name) const;

private:
    CurlRequest request(const QString& folder, const QString& name, bool headOnly) const;
    TransportError headOnly(const QString& folder, const QString& name, const CallLimits& limits);

    TransportSettings settings_;
    CurlConnection connection_;
    QByteArray user_;
    QByteArray password_;
    QString folder_;
};

} // namespace selfupdate

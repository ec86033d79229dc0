// SFTP as one more transport of the engine, over SftpSession: the login of a connection, the
// folder test before every file, the remote size and the read loop. The session's reports of
// its connection steps are kept for the engine (takeReports). A running call ends promptly on a
// stop, at the deadline or after the receive time-out, even against a silent server: a watch
// beside the call aborts the session.
#pragma once

#include "selfupdate/transport/SftpSession.h"
#include "selfupdate/transport/Transport.h"

#include <memory>
#include <mutex>

namespace selfupdate {

class SftpTransport : public Transport {
public:
    explicit SftpTransport(const TransportSettings& settings,
                           std::string libraryName = kLibssh2Name);
    ~SftpTransport() override;

    static TransportTraits Traits();
    TransportTraits traits() const override { return Traits(); }

    TransportError connect(const QString& user, const QString& password,
                           const CallLimits& limits) override;
    // Tests the folder; the names of later files are taken relative to it.
    TransportError setFolder(const QString& folder, const CallLimits& limits) override;
    // Finds the file, takes its size and opens it (a file that cannot be opened fails in open).
    TransportError remoteSize(const QString& address, std::int64_t& size,
                              const CallLimits& limits) override;
    OpenResult open(const OpenRequest& request, const CallLimits& limits) override;
    ReadResult read(ByteSink& sink, std::int64_t maxBytes, const CallLimits& limits) override;
    void close() override;
    QList<TransportReport> takeReports() override;

private:
    TransportError failure(int code, const QString& libraryText) const;

    TransportSettings settings_;
    std::string libraryName_;
    std::unique_ptr<SftpSession> session_;
    QString folder_;
    SftpOpen opened_ = SftpOpen::NotFound;
    std::mutex reportsGuard_;
    QList<TransportReport> reports_;
};

} // namespace selfupdate

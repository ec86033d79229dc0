// Where the host keys of SFTP servers are remembered, so that a server whose key changes
// between connections is refused before it sees a password.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

namespace selfupdate {

// The text of a raw SSH host key as a public-key file writes it: "<type> <base64>", e.g.
// "ssh-ed25519 AAAAC3Nz...". The type comes from the key itself ("unknown" if unreadable).
QString HostKeyText(QByteArrayView blob);

class HostKeyStore {
public:
    virtual ~HostKeyStore() = default;
    // The key remembered for endpoint ("host:port"); empty when none is.
    virtual QString remembered(const QString& endpoint) const = 0;
    // Remembers key for endpoint; false when it could not be stored.
    virtual bool remember(const QString& endpoint, const QString& key) = 0;
};

// One server's key in one text value, "<host>:<port> <type> <base64>", read and written by
// the two functions given (the engine keeps it in its local update state). A value naming
// another endpoint counts as no key: the configured server has changed, not its key.
class SingleValueHostKeyStore : public HostKeyStore {
public:
    SingleValueHostKeyStore(std::function<QString()> read,
                            std::function<bool(const QString&)> write);

    QString remembered(const QString& endpoint) const override;
    bool remember(const QString& endpoint, const QString& key) override;

private:
    std::function<QString()> read_;
    std::function<bool(const QString&)> write_;
};

} // namespace selfupdate

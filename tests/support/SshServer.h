// A real OpenSSH server on a free loopback port for the SFTP tests: its own configuration,
// host key and log, the test account and its password, and a chroot folder whose files it
// serves over SFTP only. Needs root (to run sshd and create the account).
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

class SshServer {
public:
    static constexpr const char* kUser = "tessalune-sftp";

    SshServer() = default;
    ~SshServer();
    SshServer(const SshServer&) = delete;
    SshServer& operator=(const SshServer&) = delete;

    // Why these tests cannot run here (not root); empty when they can.
    static QString unavailableReason();

    // Starts sshd; on failure returns false with the reason in error. The server closes a
    // connection after maxAuthTries refused logins (the default leaves room for all the
    // transport's password attempts).
    bool start(QString* error, int maxAuthTries = 40);
    void stop();

    int port() const { return port_; }
    QString user() const { return QString::fromLatin1(kUser); }
    QString password() const { return password_; }
    // The server's host key as "<type> <base64>".
    QString hostKeyText() const { return hostKey_; }

    // Writes a file the server shows at "/" + path (path relative, folders created), readable
    // by the test account unless readable is false.
    bool putFile(const QByteArray& path, const QByteArray& bytes, bool readable = true) const;
    // Everything the server has logged so far.
    QString log() const;
    // Waits until the log, from character offset on, contains text.
    bool waitForLog(const QString& text, qsizetype offset = 0, int timeoutMs = 10000) const;

    // A newly generated key of the server's type, as "<type> <base64>", not used by any server.
    static QString OtherKeyText(const QString& folder);

private:
    bool prepareAccount(QString* error);
    bool writeConfig(int maxAuthTries);

    QTemporaryDir work_; // configuration, host key, log
    QString root_;       // the chroot folder, under /run (root-owned, as sshd demands)
    QString password_;
    QString hostKey_;
    int port_ = 0;
    QProcess sshd_;
};

} // namespace testing_support

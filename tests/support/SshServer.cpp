/*
 * Runs a private OpenSSH server for the SFTP tests. start checks that sshd exists and creates the
 * test account through a script that prints its password. It then makes a chroot folder under
 * /run, generates an ed25519 host key, picks a loopback port and writes sshd_config. Finally it
 * launches sshd in the foreground and waits for the log line saying it listens. putFile places
 * files in the chroot, log and waitForLog poll the log file, and the destructor stops sshd and
 * removes the chroot. port_, root_ and the work folder are filled in by start, so writeConfig and
 * putFile depend on it having run.
 */
#include "support/SshServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#ifndef TESSALUNE_TEST_SERVERS_DIR
#error "TESSALUNE_TEST_SERVERS_DIR must name tests/selfupdate/servers"
#endif

namespace testing_support {
namespace {

constexpr auto kSshd = "/usr/sbin/sshd";
constexpr auto kKeygen = "ssh-keygen";
// Time limit for starting and finishing each child process and for stopping sshd.
constexpr int kProcessWaitMs = 30000;

// A loopback port nobody listens on right now.
int FreeLoopbackPort() {
    // Binding to port 0 lets the kernel choose a free port, which getsockname then reports. The
    // socket is closed so sshd can bind that port, and 0 is returned when any step fails.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

// Runs program to its end; its output, or nothing when it failed (the reason in error).
std::optional<QByteArray> Run(const QString& program, const QStringList& arguments,
                              QString* error) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(kProcessWaitMs)) {
        *error = program + QStringLiteral(" could not be started");
        return std::nullopt;
    }
    // Closing stdin lets a child that reads its input see the end instead of waiting for the
    // timeout.
    process.closeWriteChannel();
    // A timeout or a nonzero exit code counts as failure, with the child's stderr as the reason.
    if (!process.waitForFinished(kProcessWaitMs) || process.exitCode() != 0) {
        *error = program + QStringLiteral(" failed: ") +
                 QString::fromLocal8Bit(process.readAllStandardError());
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

// "<type> <base64>" of a public-key file (its comment dropped).
QString PublicKeyText(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    // simplified collapses newlines and runs of spaces, so splitting on single spaces gives type,
    // key and comment; only the first two are kept.
    const QStringList parts =
        QString::fromLatin1(in.readAll()).simplified().split(QLatin1Char(' '));
    return parts.size() >= 2 ? parts[0] + QLatin1Char(' ') + parts[1] : QString();
}

bool GenerateKey(const QString& file, QString* error) {
    // -N with an empty argument sets no passphrase, and -q suppresses the progress output. The key
    // is written to file, and its public half to file.pub.
    return Run(QString::fromLatin1(kKeygen),
               {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                QStringLiteral("-N"), QString(), QStringLiteral("-f"), file},
               error)
        .has_value();
}

} // namespace

SshServer::~SshServer() {
    // sshd is stopped before the chroot it serves is removed.
    stop();
    if (!root_.isEmpty()) {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing when removal fails.
        std::filesystem::remove_all(root_.toStdString(), ignored);
    }
}

QString SshServer::unavailableReason() {
    // Only an effective user id of 0 counts as root.
    if (::geteuid() != 0)
        return QStringLiteral("the SFTP tests run an OpenSSH server and create a test account, "
                              "which needs root; run them as root (as CI does)");
    return {};
}

bool SshServer::prepareAccount(QString* error) {
    // The script path is joined at compile time; the user name is its only argument, and its
    // trimmed stdout is the password.
    const auto password =
        Run(QStringLiteral(TESSALUNE_TEST_SERVERS_DIR "/sftp_user.sh"), {user()}, error);
    password_ = password ? QString::fromLatin1(password->trimmed()) : QString();
    // This separates a script that ran but printed nothing from one that failed, whose reason Run
    // has already set.
    if (password && password_.isEmpty())
        *error = QStringLiteral("sftp_user.sh printed no password");
    return !password_.isEmpty();
}

bool SshServer::start(QString* error, int maxAuthTries) {
    if (!QFile::exists(QString::fromLatin1(kSshd))) {
        *error = QStringLiteral("/usr/sbin/sshd is missing: install openssh-server");
        return false;
    }
    if (!work_.isValid() || !prepareAccount(error))
        return false;
    // Privilege separation folder, which sshd insists on.
    ::mkdir("/run/sshd", 0755);
    // The chroot folder and every folder above it must belong to root and be writable by no
    // one else, which rules out /tmp.
    char root[] = "/run/tessalune-sftp-XXXXXX";
    // mkdtemp fills in the X characters in place and creates the folder with mode 0700. chmod
    // opens it to 0755 so the account can enter its chroot.
    if (::mkdtemp(root) == nullptr || ::chmod(root, 0755) != 0) {
        *error = QStringLiteral("cannot create the chroot folder under /run");
        return false;
    }
    // root_ is stored before any later failure, so the destructor removes the folder even when
    // start fails.
    root_ = QString::fromLatin1(root);
    const QString key = work_.filePath(QStringLiteral("host_key"));
    if (!GenerateKey(key, error))
        return false;
    hostKey_ = PublicKeyText(key + QStringLiteral(".pub"));
    port_ = FreeLoopbackPort();
    if (port_ == 0 || !writeConfig(maxAuthTries)) {
        *error = QStringLiteral("cannot write the sshd configuration");
        return false;
    }

    // -D keeps sshd in the foreground so QProcess can track and stop it. -e sends its log to
    // stderr, which goes to sshd.log, the file that log and waitForLog read.
    sshd_.setProgram(QString::fromLatin1(kSshd));
    sshd_.setArguments({QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"),
                        work_.filePath(QStringLiteral("sshd_config"))});
    sshd_.setStandardOutputFile(QProcess::nullDevice());
    sshd_.setStandardErrorFile(work_.filePath(QStringLiteral("sshd.log")));
    // A test killed half-way must not leave its server running.
    sshd_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    sshd_.start();
    // A started process does not yet accept connections, so start also waits for the line naming
    // this exact port.
    if (!sshd_.waitForStarted(kProcessWaitMs) ||
        !waitForLog(QStringLiteral("Server listening on 127.0.0.1 port %1.").arg(port_))) {
        *error = QStringLiteral("sshd did not start: ") + log();
        return false;
    }
    return true;
}

bool SshServer::writeConfig(int maxAuthTries) {
    // QString::arg fills the lowest remaining markers. The first call fills %1 with the port, the
    // three-argument call fills %2, %3 and %4 with the key, user and root, and the last call fills
    // %5 with maxAuthTries.
    const QString config = QStringLiteral("Port %1\n"
                                          "ListenAddress 127.0.0.1\n"
                                          "HostKey %2\n"
                                          "PidFile none\n"
                                          "UsePAM no\n"
                                          "PasswordAuthentication yes\n"
                                          "KbdInteractiveAuthentication no\n"
                                          "PubkeyAuthentication no\n"
                                          "AuthorizedKeysFile none\n"
                                          "PermitRootLogin no\n"
                                          "AllowUsers %3\n"
                                          "MaxAuthTries %5\n"
                                          "MaxStartups 50\n"
                                          "StrictModes no\n"
                                          "UseDNS no\n"
                                          "LogLevel DEBUG1\n"
                                          "Subsystem sftp internal-sftp\n"
                                          "ForceCommand internal-sftp\n"
                                          "ChrootDirectory %4\n"
                                          "AllowTcpForwarding no\n"
                                          "X11Forwarding no\n")
                               .arg(port_)
                               .arg(work_.filePath(QStringLiteral("host_key")), user(), root_)
                               .arg(maxAuthTries);
    QFile out(work_.filePath(QStringLiteral("sshd_config")));
    // write returns the number of bytes written, so any positive count counts as success.
    return out.open(QIODevice::WriteOnly) && out.write(config.toUtf8()) > 0;
}

void SshServer::stop() {
    if (sshd_.state() != QProcess::NotRunning) {
        // terminate asks sshd to exit; kill is the fallback when it does not finish within the
        // wait limit.
        sshd_.terminate();
        if (!sshd_.waitForFinished(kProcessWaitMs)) {
            sshd_.kill();
            sshd_.waitForFinished(kProcessWaitMs);
        }
    }
}

bool SshServer::putFile(const QByteArray& path, const QByteArray& bytes, bool readable) const {
    namespace fs = std::filesystem;
    // path is appended under the chroot folder, so a path "a/b" is served to the account as
    // "/a/b".
    const fs::path file = fs::path(root_.toStdString()) / path.toStdString();
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.constData(), bytes.size());
    out.close();
    // Unreadable files get owner-write only; the file's owner is the root process running the
    // tests, not the test account.
    fs::permissions(file, readable ? fs::perms(0644) : fs::perms::owner_write, error);
    // Checking the stream after close also catches a failed flush, since close sets failbit when
    // it fails.
    return !error && out.good();
}

QString SshServer::log() const {
    QFile in(work_.filePath(QStringLiteral("sshd.log")));
    return in.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(in.readAll()) : QString();
}

bool SshServer::waitForLog(const QString& text, qsizetype offset, int timeoutMs) const {
    const QDeadlineTimer deadline(timeoutMs);
    // Each poll re-reads the whole log. The offset skips text logged before a caller's mark, for
    // example log().size() taken before an action.
    while (!log().mid(offset).contains(text)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

QString SshServer::OtherKeyText(const QString& folder) {
    // The key is written into folder, and the failure reason is discarded, so an empty result is
    // the only sign of failure.
    const QString key = folder + QStringLiteral("/other_key");
    QString ignored;
    return GenerateKey(key, &ignored) ? PublicKeyText(key + QStringLiteral(".pub")) : QString();
}

} // namespace testing_support

#include "TestServers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#ifndef TESSALUNE_TEST_SERVERS_DIR
#error "TESSALUNE_TEST_SERVERS_DIR must name tests/selfupdate/servers"
#endif

namespace enginetest {

namespace {

// TESSALUNE_TEST_SERVERS_DIR is fixed at build time, so scripts are found no matter which folder
// the tests run from.
QString ServerScript(const QString& name) {
    return QStringLiteral(TESSALUNE_TEST_SERVERS_DIR) + QLatin1Char('/') + name;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    // The parent folders are created first, so a name such as "sub/a.dat" works. A failed open or
    // a short write returns false, but putFile ignores that result.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// With backlog -1 the socket is bound but never listens, which is what RefusingPort relies on.
// getsockname then reads back the port the kernel chose. On any failure the socket is closed, port
// is set to 0 and -1 is returned.
int LoopbackSocket(int backlog, int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        (backlog >= 0 && ::listen(fd, backlog) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0)
            ::close(fd);
        port = 0;
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

ScriptServer::~ScriptServer() {
    stop();
}

// start allows 10 s for the script to start and up to 20 s for each wait until a whole line
// arrives. That line must look like "PORT 41873", and mid(5) turns it into 41873. A line that is
// not a number gives 0, so start returns false.
bool ScriptServer::start(const QString& script, const QStringList& arguments) {
    process_.setProgram(QStringLiteral("/usr/bin/python3"));
    process_.setArguments(QStringList{ServerScript(script)} + arguments);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test killed half-way (a time-out, a closed pipe) must not leave its server running.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_.start();
    if (!process_.waitForStarted(10000))
        return false;
    // The script prints its port as soon as it listens.
    while (!process_.canReadLine()) {
        // This also returns false when the script exits before printing, which ends the wait
        // early.
        if (!process_.waitForReadyRead(20000))
            return false;
    }
    const QByteArray line = process_.readLine().trimmed();
    if (!line.startsWith("PORT "))
        return false;
    port_ = line.mid(5).toInt();
    return port_ > 0;
}

void ScriptServer::stop() {
    if (process_.state() != QProcess::NotRunning) {
        // kill sends SIGKILL, so the script cannot delay exiting; up to 10 s are then allowed for
        // it to finish.
        process_.kill();
        process_.waitForFinished(10000);
    }
}

HttpServer::HttpServer(Options options) : options_(std::move(options)) {}

bool HttpServer::start() {
    QDir().mkpath(root());
    QStringList arguments{QStringLiteral("--root"), root(), QStringLiteral("--journal"),
                          dir_.path() + QStringLiteral("/journal.txt")};
    // The journal file sits in dir_ next to root(), not inside it, so served files never include
    // it.
    if (options_.ipv6)
        arguments << QStringLiteral("--bind") << QStringLiteral("::1");
    if (!options_.user.isEmpty())
        arguments << QStringLiteral("--user") << options_.user << QStringLiteral("--password")
                  << options_.password;
    if (options_.tls) {
        const QString cert = certificate();
        const QString key = dir_.path() + QStringLiteral("/key.pem");
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-keyout"), key,
                       QStringLiteral("-out"), cert});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            return false;
        arguments << QStringLiteral("--cert") << cert << QStringLiteral("--key") << key;
    }
    return server_.start(QStringLiteral("http_server.py"), arguments);
}

void HttpServer::putFile(const QString& name, const QByteArray& bytes) const {
    WriteFile(root() + QLatin1Char('/') + name, bytes);
}

QString HttpServer::url(const QString& path) const {
    return QStringLiteral("%1://%2:%3%4")
        .arg(options_.tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(options_.ipv6 ? QStringLiteral("[::1]") : QStringLiteral("127.0.0.1"))
        .arg(server_.port())
        .arg(path);
}

QStringList HttpServer::journal() const {
    QFile file(dir_.path() + QStringLiteral("/journal.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A missing journal gives an empty list, and blank lines are dropped.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool FtpServer::start(const QString& user, const QString& password) {
    return server_.start(QStringLiteral("ftp_server.py"),
                         {QStringLiteral("--root"), root(), QStringLiteral("--user"), user,
                          QStringLiteral("--password"), password});
}

void FtpServer::putFile(const QString& relativePath, const QByteArray& bytes) const {
    WriteFile(root() + QLatin1Char('/') + relativePath, bytes);
}

SilentListener::SilentListener() {
    // The socket listens with backlog 16 but is never accepted from, so the kernel completes
    // handshakes into its queue and no byte is ever read or sent. On failure fd_ stays -1 and
    // port_ is 0.
    fd_ = LoopbackSocket(16, port_);
}

SilentListener::~SilentListener() {
    if (fd_ >= 0)
        ::close(fd_);
}

FullBacklogListener::FullBacklogListener() {
    // Backlog 0 leaves the smallest accept queue, so the four connections below fill it.
    fd_ = LoopbackSocket(0, port_);
    if (fd_ < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    // Fill the accept queue; connections beyond it get their SYN dropped and never complete.
    for (int i = 0; i < 4; ++i) {
        const int client = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(client, F_SETFL, O_NONBLOCK);
        ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers_.push_back(client);
    }
}

FullBacklogListener::~FullBacklogListener() {
    for (const int client : fillers_)
        ::close(client);
    if (fd_ >= 0)
        ::close(fd_);
}

ScriptedServer::ScriptedServer(QList<Part> parts, End end) : parts_(std::move(parts)), end_(end) {
    fd_ = LoopbackSocket(16, port_);
    // With no socket there is no thread, and port_ stays 0.
    if (fd_ >= 0)
        thread_ = std::thread([this] { serve(); });
}

ScriptedServer::~ScriptedServer() {
    // serve checks stopping_ between 50 ms polls and pause checks it every 10 ms, so the join
    // waits at most about one step; the listening socket is closed only after the join, so the
    // thread never uses a closed descriptor.
    stopping_.store(true);
    if (thread_.joinable())
        thread_.join();
    if (fd_ >= 0)
        ::close(fd_);
}

QString ScriptedServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
}

// Sleeps in short steps so that a stopping server never waits out a long delay.
bool ScriptedServer::pause(int ms) const {
    // A delay of 0 skips the loop, and the result then depends only on stopping_.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        if (stopping_.load())
            return false;
        ::usleep(10000);
    }
    return !stopping_.load();
}

// Clients are served one at a time on this thread, and connections_ counts each one before it is
// answered, so a test can see retries.
void ScriptedServer::serve() {
    while (!stopping_.load()) {
        pollfd waiting{fd_, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const int client = ::accept(fd_, nullptr, nullptr);
        if (client < 0)
            continue;
        ++connections_;
        answer(client);
    }
}

void ScriptedServer::answer(int client) {
    // The request, up to the blank line that ends its headers.
    QByteArray request;
    char buffer[4096];
    // Reading stops at the end of the headers, when the peer closes, or on stop; any request body
    // is never read.
    while (!request.contains("\r\n\r\n") && !stopping_.load()) {
        pollfd readable{client, POLLIN, 0};
        if (::poll(&readable, 1, 50) <= 0)
            continue;
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        request.append(buffer, got);
    }
    bool open = true;
    for (const Part& part : parts_) {
        // A stop during a delay, or a send that failed, ends the script, and the remaining parts
        // are never sent.
        if (!open || !pause(part.delayMs))
            break;
        qsizetype sent = 0;
        while (sent < part.bytes.size()) {
            // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a
            // SIGPIPE that would end the test process.
            const ssize_t wrote = ::send(client, part.bytes.constData() + sent,
                                         part.bytes.size() - sent, MSG_NOSIGNAL);
            if (wrote <= 0) {
                open = false; // the client went away
                break;
            }
            sent += wrote;
        }
    }
    if (open && end_ == End::Stall) {
        // A stall holds the connection until the client closes it (recv returns 0 or an error) or
        // the server stops; anything the client sends meanwhile is thrown away.
        while (!stopping_.load()) {
            pollfd readable{client, POLLIN, 0};
            if (::poll(&readable, 1, 50) > 0 && ::recv(client, buffer, sizeof buffer, 0) <= 0)
                break;
        }
    }
    if (end_ == End::Reset) {
        // This runs even after a failed send, so End::Reset always closes with a zero linger.
        const linger abort{1, 0}; // close with RST instead of FIN
        ::setsockopt(client, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    ::close(client);
}

RefusingPort::RefusingPort() {
    // Keeping the socket bound reserves the port so no other socket takes it, and since it never
    // listens, connects to it are refused.
    fd_ = LoopbackSocket(-1, port_);
}

RefusingPort::~RefusingPort() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace enginetest

// The TCP connection under an SFTP session: IPv4 only, with the engine's buffer sizes,
// keep-alive and connect time-out.
#pragma once

#include <QString>

#include <utility>

namespace selfupdate {

// Owns a socket descriptor; closes it.
class SocketOwner {
public:
    SocketOwner() = default;
    explicit SocketOwner(int fd) : fd_(fd) {}
    ~SocketOwner() { reset(); }
    SocketOwner(SocketOwner&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    SocketOwner& operator=(SocketOwner&& other) noexcept;

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    // Ends both directions, so a call blocked on the socket returns; the descriptor stays.
    void interrupt() const;
    void reset();

private:
    int fd_ = -1;
};

struct SocketSettings {
    int bufferLength = 65536; // send and receive buffers; 0 or less keeps the system's
    int connectTimeoutMs = 0; // 0 or less: the system's own
};

struct TcpConnection {
    SocketOwner socket; // open when connected
    bool resolved = false;
    QString resolveFailure; // the system's text when the host could not be resolved
};

// Resolves host (IPv4, stream, TCP) with the decimal port as the service and tries the
// addresses in order until one accepts.
TcpConnection ConnectTcp4(const QString& host, int port, const SocketSettings& settings);

} // namespace selfupdate

/*
 * Opens the IPv4 TCP connection under an SFTP session. ConnectTcp4 resolves the host, then for
 * each address makes a socket, applies buffer sizes and keep-alive, and tries to connect within
 * the time-out. SocketOwner closes the descriptor it holds, so the socket of a failed attempt is
 * closed as the loop moves on, and only the one that connects is moved out to the caller.
 */
#include "selfupdate/transport/SftpSocket.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace selfupdate {
namespace {

struct AddressListDeleter {
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListDeleter>;

QString SystemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Both buffers get the same length. The results of setsockopt are not checked, so a refused size
// leaves the system's own.
void ApplyOptions(int fd, const SocketSettings& settings) {
    if (settings.bufferLength > 0) {
        const int length = settings.bufferLength;
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &length, sizeof length);
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &length, sizeof length);
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
}

// connect() bounded by the time-out: non-blocking, then wait for the outcome.
bool ConnectWithin(int fd, const addrinfo& address, int timeoutMs) {
    // Without a time-out the connect blocks until the system itself gives up.
    if (timeoutMs <= 0)
        return ::connect(fd, address.ai_addr, address.ai_addrlen) == 0;
    // The original flags are kept so that the socket goes back to blocking mode afterwards,
    // whether or not it connected.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
        return false;
    bool connected = ::connect(fd, address.ai_addr, address.ai_addrlen) == 0;
    // A non-blocking connect normally answers EINPROGRESS. Writability within timeoutMs then marks
    // the end of the attempt, and SO_ERROR tells a success (0) from a refused or failed attempt.
    if (!connected && errno == EINPROGRESS) {
        pollfd waiting{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        connected = ::poll(&waiting, 1, timeoutMs) == 1 &&
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    // libssh2 is used in blocking mode.
    return ::fcntl(fd, F_SETFL, flags) == 0 && connected;
}

} // namespace

// The self test keeps a socket moved onto itself from closing its own descriptor.
SocketOwner& SocketOwner::operator=(SocketOwner&& other) noexcept {
    if (this != &other) {
        reset();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void SocketOwner::interrupt() const {
    if (fd_ >= 0)
        ::shutdown(fd_, SHUT_RDWR);
}

void SocketOwner::reset() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

TcpConnection ConnectTcp4(const QString& host, int port, const SocketSettings& settings) {
    TcpConnection connection;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    const int resolved = ::getaddrinfo(host.toLocal8Bit().constData(),
                                       QByteArray::number(port).constData(), &hints, &found);
    // The list is taken into ownership before the result is checked, so it is freed on every
    // return path.
    const AddressList addresses(found);
    if (resolved != 0) {
        // EAI_SYSTEM means the reason is in errno, so the system's text is used instead of
        // gai_strerror's.
        connection.resolveFailure = resolved == EAI_SYSTEM
                                        ? SystemText(errno)
                                        : QString::fromLocal8Bit(gai_strerror(resolved));
        return connection;
    }
    // When resolved is true but the socket is not open, the caller knows the name was found but no
    // address accepted the connection.
    connection.resolved = true;
    for (const addrinfo* address = addresses.get(); address != nullptr;
         address = address->ai_next) {
        SocketOwner socket(::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC,
                                    address->ai_protocol));
        if (!socket.isOpen())
            continue;
        ApplyOptions(socket.get(), settings);
        if (ConnectWithin(socket.get(), *address, settings.connectTimeoutMs)) {
            connection.socket = std::move(socket);
            return connection;
        }
    }
    return connection;
}

} // namespace selfupdate

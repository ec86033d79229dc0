/*
 * Copies a local regular file through a POSIX descriptor. open closes any earlier file, refuses
 * anything that is not a regular file and records its size; read then streams 32768-byte blocks
 * into the sink until end of file, a stop request, an error or the size limit; close releases the
 * descriptor. Only one file is open at a time, and read without a successful open fails with
 * EBADF.
 */
#include "selfupdate/transport/LocalFileTransport.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace selfupdate {

namespace {

// Also given to callers as the transport's block in Traits.
constexpr std::size_t kLocalBlock = 32768;

// Every system failure is reported as a read error carrying the strerror text.
TransportError SystemError(int number) {
    return TransportError{transport_code::kReadError,
                          QString::fromLocal8Bit(std::strerror(number))};
}

} // namespace

LocalFileTransport::~LocalFileTransport() {
    close();
}

TransportTraits LocalFileTransport::Traits() {
    TransportTraits traits;
    traits.local = true;
    traits.block = static_cast<std::int64_t>(kLocalBlock);
    return traits;
}

OpenResult LocalFileTransport::open(const OpenRequest& request, const CallLimits&) {
    close();
    OpenResult result;
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const int fd =
        ::open(QFile::encodeName(request.address).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.error = SystemError(errno);
        return result;
    }
    // fstat works on the opened descriptor, not the path, so the file checked is the very one
    // later read.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.error =
            TransportError{transport_code::kReadError, QStringLiteral("Not a regular file")};
        return result;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    // The size is the one at open time; growth after that is caught only by maxBytes in read.
    result.size = st.st_size;
    return result;
}

ReadResult LocalFileTransport::read(ByteSink& sink, std::int64_t maxBytes,
                                    const CallLimits& limits) {
    ReadResult result;
    if (fd_ < 0) {
        result.error = SystemError(EBADF);
        return result;
    }
    QByteArray block(static_cast<qsizetype>(kLocalBlock), Qt::Uninitialized);
    for (;;) {
        // A stop request is checked before each block, so at most one block is read after it is
        // asked.
        if (limits.stopRequested()) {
            result.error = TransportError{transport_code::kAbortedByCallback, QString()};
            break;
        }
        const ssize_t got = ::read(fd_, block.data(), kLocalBlock);
        // A read interrupted by a signal is retried without counting anything.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            result.error = SystemError(errno);
            break;
        }
        if (got == 0)
            break;
        result.bytes += got;
        // The limit is checked before the block is written, so the block that crosses it never
        // reaches the sink. With maxBytes 40000, the first block (32768) is written, the second
        // makes bytes 65536 > 40000 and fails; the sink holds 32768 bytes while result.bytes says
        // 65536. A negative maxBytes means no limit.
        if (maxBytes >= 0 && result.bytes > maxBytes) {
            result.error = TransportError{transport_code::kFileSizeExceeded,
                                          QStringLiteral("Maximum file size exceeded")};
            break;
        }
        if (!sink.write(block.constData(), static_cast<std::size_t>(got))) {
            result.error = TransportError{transport_code::kWriteError, QString()};
            break;
        }
    }
    return result;
}

void LocalFileTransport::close() {
    // Safe to call repeatedly; -1 marks no open file.
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

} // namespace selfupdate

/*
 * Writes a download's bytes to a temporary file while hashing and counting them, then either
 * renames the file onto its target or deletes it. The file is created by create or by the first
 * write. write, written and placeAt share the descriptor, the SHA-256 context, the atomic count
 * and the first error number. Only a successful placeAt keeps the destructor from deleting the
 * file.
 */
#include "selfupdate/download/DownloadFile.h"

#include "selfupdate/download/TempFiles.h"

#include <QByteArray>

#include <cerrno>
#include <cstdint>
#include <unistd.h>

namespace selfupdate {

DownloadFile::~DownloadFile() {
    closeFile();
    if (!placed_)
        discard();
}

bool DownloadFile::create() {
    // With the file already open this does nothing; the hash restarts only when a file is actually
    // being created.
    if (fd_ >= 0)
        return true;
    sha256_init(&hash_);
    // errno is cleared so that a failure which sets no error number still records EIO.
    errno = 0;
    tempPath_ = CreateDownloadTempFile(folder_, &fd_);
    if (tempPath_.isEmpty())
        writeErrno_ = errno != 0 ? errno : EIO;
    return !tempPath_.isEmpty();
}

bool DownloadFile::write(const char* data, std::size_t size) {
    if (!create())
        return false;
    std::size_t done = 0;
    while (done < size) {
        // Loops over partial writes and retries on EINTR. The hash and the count change only after
        // every byte is in the file, so a failed write leaves both as they were.
        const ssize_t wrote = ::write(fd_, data + done, size - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            writeErrno_ = wrote < 0 ? errno : ENOSPC; // a write of nothing: no room left
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    sha256_update(&hash_, size, reinterpret_cast<const std::uint8_t*>(data));
    const std::int64_t count =
        count_.fetch_add(static_cast<std::int64_t>(size)) + static_cast<std::int64_t>(size);
    if (written_)
        written_(count);
    return true;
}

bool WrittenBytes::outOfRoom() const {
    return writeErrno == ENOSPC || writeErrno == EDQUOT;
}

WrittenBytes DownloadFile::written() const {
    sha256_ctx copy = hash_; // the digest ends a context
    QByteArray digest(SHA256_DIGEST_SIZE, Qt::Uninitialized);
    sha256_digest(&copy, SHA256_DIGEST_SIZE, reinterpret_cast<std::uint8_t*>(digest.data()));
    return {count_.load(), QString::fromLatin1(digest.toHex()), writeErrno_};
}

// A file system that is full may say so only when the file is closed (delayed allocation).
void DownloadFile::closeFile() {
    // Only the first error is kept, and fd_ is reset even when close fails, so the descriptor is
    // never closed twice.
    if (fd_ >= 0 && ::close(fd_) != 0 && writeErrno_ == 0)
        writeErrno_ = errno;
    fd_ = -1;
}

bool DownloadFile::discard() {
    closeFile();
    if (tempPath_.isEmpty() || placed_)
        return true;
    const bool gone = DeleteFileIfPresent(tempPath_);
    // Clearing the path makes later discards, such as the destructor's, return true at once.
    if (gone)
        tempPath_.clear();
    return gone;
}

bool DownloadFile::placeAt(const QString& target) {
    closeFile();
    // Closing first lets a late close error reach writeErrno_ before the move; placed_ then keeps
    // the destructor from deleting the file.
    if (tempPath_.isEmpty() || !MoveIntoPlace(tempPath_, target))
        return false;
    placed_ = true;
    return true;
}

} // namespace selfupdate

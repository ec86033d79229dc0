// One download as values: what is asked for (DownloadRequest), and what came of it
// (DownloadOutcome): the bytes, the digest taken while they were written and, when it did not
// arrive, why. The engine hands a request down and gets an outcome back; nothing of a download
// is left in members to be read afterwards.
//
// DownloadFile is the temporary file a download is written to: "WUPD<unique>.tmp" in the folder
// given (beside the target, so placing it is one rename), written on the transfer thread, and
// removed again unless it was placed. Its SHA-256 is taken as the bytes are written, so what is
// handed on later is checked against exactly what arrived, without reading the file again.
#pragma once

#include "selfupdate/transport/Transport.h"

#include <QString>

#include <nettle/sha2.h>

#include <atomic>
#include <cstdint>
#include <functional>

namespace selfupdate {

// Why a download did not arrive. DiskFull is told apart from other write failures: the person
// can do something about it, and nothing is wrong with the release.
enum class DownloadError {
    None,
    Cancelled,
    Transfer,  // the transport failed (connection, status, server)
    ShortBody, // fewer bytes than announced
    TooLarge,  // more bytes than it may have
    DiskFull,  // the file system had no room left for it
    WriteFailed,
    Empty,     // the answer had no bytes
    NotPlaced, // complete, but it could not be put where it belongs
};

struct DownloadRequest {
    void* connection = nullptr;
    QString url;
    // The folder it goes to, with its separator; a local copy also takes a file name.
    QString target;
    // The most it may have, in bytes (its announced or signed size); -1: no bound.
    std::int64_t sizeLimit = -1;
    bool uncompress = false;
};

struct DownloadOutcome {
    DownloadError error = DownloadError::None;
    // Where the file is now (also an empty answer, which its caller removes); empty when none.
    QString placed;
    // The SHA-256 of its bytes, taken while they were written; empty for a file a host
    // handler provided.
    QString sha256;
    std::int64_t bytes = 0;

    bool arrived() const { return error == DownloadError::None; }
};

// What was written to a DownloadFile: its size, its digest, and the error number of a write
// (or the creation) that failed, 0 when none did.
struct WrittenBytes {
    std::int64_t count = 0;
    QString sha256;
    int writeErrno = 0;

    bool writeFailed() const { return writeErrno != 0; }
    // No room on the file system (or in the person's quota).
    bool outOfRoom() const;
};

class DownloadFile : public ByteSink {
public:
    explicit DownloadFile(QString folder) : folder_(std::move(folder)) {}
    ~DownloadFile() override;
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    // Creates the temporary file; false (nothing created) when that fails.
    bool create();
    // Called on the transfer thread after every write with the bytes written so far.
    void onWritten(std::function<void(std::int64_t count)> handler) {
        written_ = std::move(handler);
    }

    bool write(const char* data, std::size_t size) override;
    void closeFile();

    const QString& tempPath() const { return tempPath_; }
    std::int64_t count() const { return count_.load(); }
    // What was written, once the transfer thread is done with the file.
    WrittenBytes written() const;

    // Deletes the temporary file; true when it is gone.
    bool discard();
    // Renames the temporary file onto target; afterwards the file is no longer ours to delete.
    bool placeAt(const QString& target);

private:
    QString folder_;
    QString tempPath_;
    int fd_ = -1;
    bool placed_ = false;
    int writeErrno_ = 0;
    std::atomic<std::int64_t> count_{0};
    sha256_ctx hash_{};
    std::function<void(std::int64_t)> written_;
};

} // namespace selfupdate

// The temporary file a download is written to: "WUPD<unique>.tmp" in the folder given (beside
// the target, so placing it is one rename), written on the transfer thread, and removed again
// unless it was placed. Its SHA-256 is taken as the bytes are written, so what is handed on
// later is checked against exactly what arrived, without reading the file again.
#pragma once

#include "selfupdate/transport/Transport.h"

#include <QString>

#include <nettle/sha2.h>

#include <atomic>
#include <functional>

namespace selfupdate {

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
    bool writeFailed() const { return writeFailed_; }
    // The SHA-256 of the bytes written, as 64 lower-case hexadecimal digits.
    QString sha256Hex() const;

    // Deletes the temporary file; true when it is gone.
    bool discard();
    // Renames the temporary file onto target; afterwards the file is no longer ours to delete.
    bool placeAt(const QString& target);

private:
    QString folder_;
    QString tempPath_;
    int fd_ = -1;
    bool placed_ = false;
    bool writeFailed_ = false;
    std::atomic<std::int64_t> count_{0};
    sha256_ctx hash_{};
    std::function<void(std::int64_t)> written_;
};

} // namespace selfupdate

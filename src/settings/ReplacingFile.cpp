/*
 * Replaces a file by writing a uniquely named temporary file beside it and renaming that over the
 * target on Commit. The destructor unlinks the temporary unless Commit succeeded. SyncToDisk
 * completes the flushing that Flush::later skips, file first and folder second.
 */
#include "settings/ReplacingFile.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace settings {
namespace {

std::system_error ErrnoError(int code, const std::filesystem::path& file) {
    return std::system_error(code, std::generic_category(), file.string());
}

std::filesystem::path TemporaryNameFor(const std::filesystem::path& target, unsigned salt) {
    auto name = target.filename().string();
    // A hidden name in the same folder keeps the rename on one filesystem; the pid and a random
    // salt keep concurrent writers apart.
    name = "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(salt) + ".tmp";
    return target.parent_path() / name;
}

// The old file's permission bits carry over to its replacement; a new file gets the
// usual ones (0666 less the process's umask, applied by open()).
mode_t ModeFor(const std::filesystem::path& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        return info.st_mode & 07777;
    }
    return 0666;
}

} // namespace

ReplacingFile::ReplacingFile(std::filesystem::path target) : target_(std::move(target)) {
    const mode_t mode = ModeFor(target_);
    std::random_device entropy;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = TemporaryNameFor(target_, entropy());
        // O_EXCL never reuses an existing file, so a collision fails with EEXIST and another salt
        // is tried, up to 100 times.
        fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            temporary_ = std::move(candidate);
            // open() masks the mode with the umask, so a carried-over mode is set again here; 0666
            // is left to the umask.
            if (mode != 0666) {
                ::fchmod(fd_, mode);
            }
            return;
        }
        if (errno != EEXIST) {
            throw ErrnoError(errno, target_);
        }
    }
    throw ErrnoError(EEXIST, target_);
}

ReplacingFile::~ReplacingFile() {
    if (!committed_) {
        Discard();
    }
}

void ReplacingFile::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        // A write may store fewer bytes than asked or be interrupted; the loop resumes with the
        // rest.
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw ErrnoError(errno, target_);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void ReplacingFile::Commit(Flush flush) {
    if (flush == Flush::now && ::fsync(fd_) != 0) {
        throw ErrnoError(errno, target_);
    }
    const int closed = ::close(fd_);
    // Cleared before any throw so Discard does not close it again; after a failed rename the
    // destructor still unlinks the temporary.
    fd_ = -1;
    if (closed != 0) {
        throw ErrnoError(errno, target_);
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        throw ErrnoError(errno, target_);
    }
    committed_ = true;
}

void ReplacingFile::Discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
    }
}

bool SyncToDisk(const std::filesystem::path& file) {
    const auto flushed = [](const std::filesystem::path& path, int flags) {
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            return false;
        }
        const bool synced = ::fsync(fd) == 0;
        ::close(fd);
        return synced;
    };
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // The folder is synced as well so that the entry naming the file reaches disk. A bare file
    // name uses the working directory.
    return flushed(file, O_RDONLY) && flushed(folder, O_RDONLY | O_DIRECTORY);
}

} // namespace settings

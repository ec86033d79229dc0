// The POSIX side of placing a file.
#include "placing/Platform.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace placing::platform {
namespace {

void SetError(std::error_code& error) {
    // errno in the generic category, so callers can compare it with std::errc values such as
    // cross_device_link or file_exists.
    error = std::error_code(errno, std::generic_category());
}

// The umask as the kernel reports it; reading it through umask() would set it for a moment,
// which another thread creating a file could see.
unsigned ProcessUmask() noexcept {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            try {
                // After the six characters of "Umask:", stoul skips the whitespace and reads the
                // digits in base 8, e.g. 0027 gives 027.
                return static_cast<unsigned>(std::stoul(line.substr(6), nullptr, 8)) & 0777;
            } catch (...) {
                break;
            }
        }
    }
    // With no such file or line, or a value that cannot be read, 022 is assumed.
    return 022;
}

} // namespace

Kind KindOf(const std::filesystem::path& path) noexcept {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Kind::missing : Kind::other;
    if (S_ISREG(info.st_mode))
        return Kind::regular;
    if (S_ISDIR(info.st_mode))
        return Kind::folder;
    if (S_ISLNK(info.st_mode))
        return Kind::link;
    return Kind::other;
}

std::optional<unsigned> RegularFileMode(const std::filesystem::path& path) noexcept {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    // 07777 keeps the setuid, setgid and sticky bits along with the permissions.
    return static_cast<unsigned>(info.st_mode & 07777);
}

unsigned AfterUmask(unsigned requested) noexcept {
    // Read once on the first call and reused for the life of the process.
    static const unsigned mask = ProcessUmask();
    return requested & ~mask;
}

Handle CreateExclusive(const std::filesystem::path& path, unsigned mode, std::error_code& error) {
    // O_EXCL with O_CREAT fails with EEXIST when anything is at the path, a dangling link
    // included; O_NOFOLLOW and O_CLOEXEC add the no-link and no-inheritance rules.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(mode & 07777));
    if (fd < 0) {
        SetError(error);
        return kNoHandle;
    }
    // open() took the umask off; the mode asked for is the mode the file has.
    if (::fchmod(fd, static_cast<mode_t>(mode & 07777)) != 0) {
        // The file this call just created is closed and removed, so a failure leaves nothing
        // behind with the umasked mode.
        SetError(error);
        ::close(fd);
        ::unlink(path.c_str());
        return kNoHandle;
    }
    return fd;
}

Handle OpenRegularForReading(const std::filesystem::path& path, std::uintmax_t& size,
                             std::error_code& error) {
    // O_NONBLOCK: opening a FIFO nobody writes to would otherwise wait for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetError(error);
        return kNoHandle;
    }
    struct stat info {};
    // The check runs on the open descriptor, so the file tested is the file read; a FIFO or device
    // is closed again with EINVAL, and only a plain file has O_NONBLOCK cleared so its reads block
    // normally.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = std::make_error_code(std::errc::invalid_argument);
        ::close(fd);
        return kNoHandle;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // This is the size at open; CopyContent checks the total again while reading, in case the file
    // grows.
    size = static_cast<std::uintmax_t>(info.st_size);
    return fd;
}

bool WriteAll(Handle handle, std::string_view bytes, std::error_code& error) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(handle, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            SetError(error);
            return false;
        }
        // A short write removes only what was written and loops for the rest, while EINTR retries
        // the same bytes.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

long long ReadSome(Handle handle, char* buffer, std::size_t size, std::error_code& error) {
    for (;;) {
        const ssize_t got = ::read(handle, buffer, size);
        if (got >= 0)
            return got;
        if (errno != EINTR) {
            SetError(error);
            return -1;
        }
    }
}

bool Sync(Handle handle, std::error_code& error) {
    if (::fsync(handle) == 0)
        return true;
    SetError(error);
    return false;
}

bool SetModified(Handle handle, std::int64_t msSinceEpoch) noexcept {
    timespec times[2]{};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(msSinceEpoch / 1000);
    // 1500 ms gives 1 s and 500000000 ns; UTIME_OMIT in times[0] leaves the access time untouched.
    times[1].tv_nsec = static_cast<long>((msSinceEpoch % 1000) * 1000000);
    return ::futimens(handle, times) == 0;
}

bool SetMode(Handle handle, unsigned mode, std::error_code& error) {
    if (::fchmod(handle, static_cast<mode_t>(mode & 07777)) == 0)
        return true;
    SetError(error);
    return false;
}

bool Close(Handle handle, std::error_code& error) {
    if (::close(handle) == 0)
        return true;
    SetError(error);
    return false;
}

void CloseQuietly(Handle handle) noexcept {
    if (handle != kNoHandle)
        ::close(handle);
}

bool SyncFolder(const std::filesystem::path& folder) noexcept {
    // An empty folder (the parent of a bare file name) means the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool Rename(const std::filesystem::path& from, const std::filesystem::path& to,
            std::error_code& error) noexcept {
    // rename(2) replaces an existing target in one step, so a reader sees either the old file or
    // the new one.
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return true;
    SetError(error);
    return false;
}

bool HardLink(const std::filesystem::path& from, const std::filesystem::path& to,
              std::error_code& error) noexcept {
    // linkat without AT_SYMLINK_FOLLOW names the link itself, never what it points at.
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0)
        return true;
    SetError(error);
    return false;
}

bool RemoveFile(const std::filesystem::path& path) noexcept {
    // A folder is refused before unlink, and a name that is already gone counts as removed.
    if (KindOf(path) == Kind::folder)
        return false;
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool MakePrivateFolder(const std::filesystem::path& folder) noexcept {
    // mkdir never follows a link in the last component: it fails when anything is there.
    return ::mkdir(folder.c_str(), 0700) == 0;
}

Handle TryLockFile(const std::filesystem::path& path, Lock lock, Create create) noexcept {
    // O_NOFOLLOW refuses a link at the path, and the fstat check below refuses anything that is
    // not a plain file, so flock only ever locks a regular file.
    const int flags =
        O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (create == Create::yes ? O_CREAT : 0);
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0)
        return kNoHandle;
    struct stat info {};
    // LOCK_NB makes flock fail at once when another holder blocks it, instead of waiting.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::flock(fd, (lock == Lock::exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(fd);
        return kNoHandle;
    }
    return fd;
}

} // namespace placing::platform

// The few system calls placing a file needs, behind names of our own: the rest of the library
// is plain C++, so another platform needs only another Platform*.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace placing::platform {

using Handle = int;
inline constexpr Handle kNoHandle = -1;

enum class Kind { missing, regular, folder, link, other };

// What `path` itself is (a link is never followed).
Kind KindOf(const std::filesystem::path& path) noexcept;

// The permission bits of the plain file `path` (not followed through a link).
std::optional<unsigned> RegularFileMode(const std::filesystem::path& path) noexcept;

// The permission bits a new file created with `requested` gets under the process's umask. Read
// without changing the umask, so other threads never see it changed.
unsigned AfterUmask(unsigned requested) noexcept;

// Creates `path` for writing: only when nothing (not even a link) is there, not inherited by
// child processes, with exactly the permission bits `mode`.
Handle CreateExclusive(const std::filesystem::path& path, unsigned mode, std::error_code& error);

// Opens the plain file `path` for reading, never through a link; a FIFO, a device or a folder
// is refused (without waiting on it). `size` receives its size.
Handle OpenRegularForReading(const std::filesystem::path& path, std::uintmax_t& size,
                             std::error_code& error);

bool WriteAll(Handle handle, std::string_view bytes, std::error_code& error);
// Bytes read, 0 at the end, -1 on error.
long long ReadSome(Handle handle, char* buffer, std::size_t size, std::error_code& error);
bool Sync(Handle handle, std::error_code& error);
// Sets the modification time (milliseconds since the epoch); the access time stays.
bool SetModified(Handle handle, std::int64_t msSinceEpoch) noexcept;
// Sets exactly the permission bits `mode`.
bool SetMode(Handle handle, unsigned mode, std::error_code& error);
bool Close(Handle handle, std::error_code& error);
void CloseQuietly(Handle handle) noexcept;

// Flushes the folder's entries (a rename in it) to disk.
bool SyncFolder(const std::filesystem::path& folder) noexcept;
// Renames in one step, replacing a file at `to`; error is EXDEV across file systems.
bool Rename(const std::filesystem::path& from, const std::filesystem::path& to,
            std::error_code& error) noexcept;
// A second name for the file `from` (not followed through a link).
bool HardLink(const std::filesystem::path& from, const std::filesystem::path& to,
              std::error_code& error) noexcept;
// Removes a file or link (never a folder); true when it is gone or never was there.
bool RemoveFile(const std::filesystem::path& path) noexcept;
// Makes a folder only its owner may enter; false when anything is there already.
bool MakePrivateFolder(const std::filesystem::path& folder) noexcept;

enum class Lock { exclusive, shared };
enum class Create { no, yes };

// Opens the lock file `path` (never through a link; with Create::yes made when missing, mode
// 0600) and takes its lock without waiting: several shared holders may hold it at once, an
// exclusive one keeps every other out. kNoHandle when another holder keeps it from us, or it
// cannot be opened. The lock goes with the handle, or with the process when that dies.
Handle TryLockFile(const std::filesystem::path& path, Lock lock, Create create) noexcept;

} // namespace placing::platform

// A file this process made itself: created only where nothing was (not even a link), never
// followed through a link, with the permission bits the caller chose rather than those of a
// file that was there before. Whoever else could write the folder can neither hand us a file
// of theirs nor make us write through one.
#pragma once

#include "placing/Platform.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace placing {

class ExclusiveFile {
public:
    // Creates `path` with exactly `mode`. Throws std::system_error (EEXIST when anything is
    // there already).
    ExclusiveFile(std::filesystem::path path, unsigned mode);
    // Closes the file; it stays on disk (Abandon removes it).
    ~ExclusiveFile();
    ExclusiveFile(ExclusiveFile&& other) noexcept;
    ExclusiveFile& operator=(ExclusiveFile&&) = delete;
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The open descriptor, for a writer that wants it (a download); stays owned by this.
    platform::Handle handle() const { return handle_; }

    // Throws std::system_error on failure.
    void Write(std::string_view bytes);
    void SetModified(std::int64_t msSinceEpoch);
    // Flushes to disk (unless `flush` is false) and closes. Throws std::system_error.
    void Finish(bool flush = true);
    // Closes and removes the file.
    void Abandon() noexcept;
    // Gives up the descriptor to the caller, who closes it.
    platform::Handle Release() noexcept;

private:
    std::filesystem::path path_;
    platform::Handle handle_ = platform::kNoHandle;
};

// A new file with a name of its own in `folder`: "<prefix><six random letters><suffix>",
// created as ExclusiveFile does. Throws std::system_error when none could be made.
ExclusiveFile CreateUniqueFile(const std::filesystem::path& folder, std::string_view prefix,
                               std::string_view suffix, unsigned mode);

} // namespace placing

// Writes a file so that a complete copy of it exists at every instant: the new content goes
// to a temporary file in the same folder, which is renamed over the old file only once it
// is complete. A crash or a failed write therefore leaves the old file as it was.
#pragma once

#include <filesystem>
#include <string_view>

namespace settings {

// Whether a replaced file is flushed to disk before it takes the target's name, or left to a
// later SyncToDisk (the decryption at start-up, flushed once the window is up).
enum class Flush { now, later };

class ReplacingFile {
public:
    // Creates the temporary file beside `target`. Throws std::system_error on failure.
    explicit ReplacingFile(std::filesystem::path target);
    // Removes the temporary file unless Commit() has run.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Appends bytes. Throws std::system_error on failure.
    void Write(std::string_view bytes);
    // Flushes the content to disk (unless asked for later) and renames it over the target.
    // Throws std::system_error on failure (the target then keeps its old content).
    void Commit(Flush flush = Flush::now);

private:
    void Discard() noexcept;

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool committed_ = false;
};

// Flushes `file` and its folder's entry for it to disk; false when either cannot be opened or
// flushed. For a file written with Flush::later.
bool SyncToDisk(const std::filesystem::path& file);

} // namespace settings

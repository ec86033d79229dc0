// Writes a file so that a complete copy of it exists at every instant: the new content goes
// to a temporary file in the same folder, which is renamed over the old file only once it
// is complete. A crash or a failed write therefore leaves the old file as it was.
#pragma once

#include <filesystem>
#include <string_view>

namespace settings {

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
    // Flushes the content to disk and renames it over the target. Throws
    // std::system_error on failure (the target then keeps its old content).
    void Commit();

private:
    void Discard() noexcept;

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool committed_ = false;
};

} // namespace settings

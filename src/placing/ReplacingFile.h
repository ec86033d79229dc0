// Writes a file so that a complete copy of it exists at every instant: the new content goes to
// a temporary file in the same folder (".NAME.staged-XXXXXX", made exclusively), which is
// flushed and renamed over the target only once complete, and the folder is flushed after the
// rename. A crash, a kill or a power cut leaves the old file or the new one, never a mix.
#pragma once

#include "placing/ExclusiveFile.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace placing {

// Whether a replaced file is flushed to disk before it takes the target's name, or left to a
// later SyncToDisk (the settings decrypted at start-up, flushed once the window is up).
enum class Flush { now, later };

class ReplacingFile {
public:
    // Creates the temporary file beside `target` with the permission bits `mode`, which the
    // target has once committed. Throws std::system_error on failure.
    ReplacingFile(std::filesystem::path target, unsigned mode);
    // Removes the temporary file unless Commit() has run.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    const std::filesystem::path& target() const { return target_; }
    // Others (a decompressor) may write the content through this path.
    const std::filesystem::path& temporaryPath() const { return file_.path(); }

    // Appends bytes. Throws std::system_error on failure.
    void Write(std::string_view bytes);
    // Stamps the modification time the target will have.
    void SetModified(std::int64_t msSinceEpoch);
    // Flushes the content (unless asked for later), renames it over the target and flushes the
    // folder. Throws std::system_error on failure (the target then keeps its old content).
    void Commit(Flush flush = Flush::now);

private:
    std::filesystem::path target_;
    ExclusiveFile file_;
    bool committed_ = false;
};

// The permission bits for a file that replaces `target`: those of the plain file there now
// (kept when a file of ours is rewritten), otherwise `requested` less the umask. Never those of
// a link or of anything else at that name.
unsigned ModeReplacing(const std::filesystem::path& target, unsigned requested);

// Whether `name` is a temporary file name ReplacingFile gives ("." NAME ".staged-XXXXXX").
bool IsReplacingTemporaryName(std::string_view name);

// Removes what a killed writer left in `folder` (not below it): ReplacingFile's temporary
// files. Returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& folder);

// Flushes `file` and its folder's entry for it to disk; false when either cannot be opened or
// flushed. For a file written with Flush::later.
bool SyncToDisk(const std::filesystem::path& file);

} // namespace placing
